#include "console/data/ResponseRequest.h"

#include <QDateTime>

#include "console/data/Database.h"
#include "console/data/Globals.h"
#include "console/data/SendQueue.h"
#include "console/data/Submission.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"
#include "shared/XmlText.h"

namespace vantrel::data {

namespace {

bool stop(const QString& reason) {
    prompt::MsgBox(QStringLiteral("This case will not be sent because ") + reason, QStringLiteral("Send Response"),
                   prompt::Icon::Critical, prompt::Buttons::Ok);
    return false;
}

pugi::xml_node child(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node element = parent.append_child(name);
    element.text().set(text.toUtf8().constData());
    return element;
}

}  // namespace

bool SendResponseRequest(const QString& CaseID, const QString& ContactID) {
    const db::Recordset caseRow = GetCaseForContact(CaseID, ContactID);
    if (caseRow.isEmpty()) return stop(QStringLiteral("a case record could not be found."));
    pugi::xml_document doc;
    shared::XmlFromString(doc, QStringLiteral("<TXLifeRequest></TXLifeRequest>"));
    pugi::xml_node root = doc.child("TXLifeRequest");
    child(root, "TransRefGUID", GenerateGUID());
    child(root, "TransType", QStringLiteral("Vantrel Response Request")).append_attribute("tc") = "1";
    root.append_child("TransExeDate");
    root.append_child("TransExeTime");

    const db::Recordset company = GetCaseCedingCompany(CaseID);
    if (company.isEmpty()) return stop(QStringLiteral("there aren't ceding company data associated."));
    pugi::xml_node olife = root.append_child("OLife");
    pugi::xml_node source = olife.append_child("SourceInfo");
    child(source, "SourceInfoDescription", company.value("ID").toString());
    child(source, "SourceInfoName", company.value("Name").toString());
    pugi::xml_node policy = olife.append_child("Holding").append_child("Policy");
    child(policy, "PolNumber", caseRow.value("ApplicationID").toString());
    child(policy, "PolFirst", caseRow.value("FirstName").toString());
    child(policy, "PolLast", caseRow.value("Surname").toString());
    const QDateTime dob = db::Recordset::toDateTime(caseRow.value("DOB"));
    child(policy, "PolDOB", dob.isValid() ? dob.toString(QStringLiteral("MM/dd/yyyy")) : QString());

    QueueResponseJob(doc, CaseID, KeyFromText(ContactID));
    return true;
}

void QueueResponseJob(const pugi::xml_document& request, const QString& CaseID, qint64 ContactID) {
    const db::Recordset reinsurer = OpenRecordset(
        QStringLiteral("SELECT Reinsurer.Name, Reinsurer.ExtranetPollPath, Reinsurer.ExtranetPollPassword, "
                       "Reinsurer.ExtranetPollUsername FROM Reinsurer INNER JOIN ReinsurerContact ON "
                       "Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID WHERE ReinsurerContact.ReinsurerContactID = ?"),
        {ContactID});
    if (reinsurer.isEmpty()) throw Error(Error::kGenericFailure, QStringLiteral("The contact %1 has no reinsurer.").arg(ContactID));
    const pugi::xml_node root = request.child("TXLifeRequest");
    JobContent job;
    job.files << CaseFilePath(QString::fromUtf8(root.child("OLife").child("Holding").child("Policy").child("PolNumber").text().get()));
    job.reinsurerName = reinsurer.value("Name").toString().trimmed();
    job.transportType = QStringLiteral("EXTRANET");
    job.httpsPassword = reinsurer.value("ExtranetPollPassword").toString().trimmed();
    job.httpsUser = reinsurer.value("ExtranetPollUsername").toString().trimmed();
    job.httpsText = reinsurer.value("ExtranetPollPath").toString().trimmed();
    job.mailAndPaper = false;
    job.proxies = SendSettings::read().proxies;
    const QString guid = QString::fromUtf8(root.child("TransRefGUID").text().get());

    ExecuteSQL(QStringLiteral("INSERT INTO XMLResponseQueue (ID, ContactID, JobXML, RequestXML, ResponseStatus, TimeStart, "
                              "RequestGUID) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (ID, ContactID) DO UPDATE SET "
                              "ErrorMessage = '', RequestXML = excluded.RequestXML, JobXML = excluded.JobXML, "
                              "TimeStart = excluded.TimeStart, RequestGUID = excluded.RequestGUID, "
                              "ResponseStatus = excluded.ResponseStatus"),
               {KeyFromText(CaseID), ContactID, BuildJob(job), shared::XmlToString(request, false),
                schema::poll_status::kPending, QDateTime::currentDateTime(), guid});
}

}  // namespace vantrel::data
