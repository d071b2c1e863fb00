/*
 * Builds and queues the polling jobs that fetch a reinsurer's answers for a case over its
 * extranet. BuildResponseRequest writes a small TXLifeRequest document from the case row of a
 * contact and the case's ceding company: a new GUID, the transaction type, the company, and the
 * policy number, applicant name and birth date. pollingJob then turns that document into a
 * QueuedJob, using the extranet poll path and credentials of the contact's reinsurer. An optional
 * ResponseCache lets the jobs of one submission share their reads; CaseResponsePartsStatements and
 * TakeCaseResponseParts fill it beforehand. Without a cache, each build reads the database itself.
 * SendResponseRequest and QueueResponseJob hand finished jobs to WritePollJobs.
 */
#include "console/data/ResponseRequest.h"

#include <QDateTime>

#include "console/data/Database.h"
#include "console/data/Globals.h"
#include "console/data/Keys.h"
#include "console/data/SendQueue.h"
#include "console/data/SubmissionReaders.h"
#include "platform/core/Error.h"
#include "shared/Schema.h"
#include "shared/XmlText.h"

namespace vantrel::data {

namespace {

// Reports the reason under the "Send Response" title; the callers here ignore the result and
// return nullopt themselves.
bool stop(const QString& reason) { return StopSending(QStringLiteral("Send Response"), reason); }

// Returns the new element so the caller can add attributes to it, as TransType gets its tc.
pugi::xml_node child(pugi::xml_node parent, const char* name, const QString& text) {
    pugi::xml_node element = parent.append_child(name);
    shared::SetText(element, text);
    return element;
}

// With a null cache it reads every time. A key found in the cache is used as stored, even when its
// record set is empty, so a missing row is not read again.
template <typename Key, typename Read>
db::Recordset cached(QHash<Key, db::Recordset>* cache, const Key& key, Read read) {
    if (cache && cache->contains(key)) return cache->value(key);
    db::Recordset rs = read();
    if (cache) cache->insert(key, rs);
    return rs;
}

// Ends with a blank so a WHERE or ORDER BY clause can be appended; each contact row comes joined
// to its reinsurer.
const QString kPollingReinsurer = QStringLiteral(
    "SELECT Reinsurer.Name, Reinsurer.ExtranetPollPath, Reinsurer.ExtranetPollPassword, Reinsurer.ExtranetPollUsername, "
    "ReinsurerContact.ReinsurerContactID FROM Reinsurer INNER JOIN ReinsurerContact ON Reinsurer.ReinsurerID = "
    "ReinsurerContact.ReinsurerID ");

QueuedJob pollingJob(const pugi::xml_document& request, qint64 caseId, qint64 contactId, ResponseCache* cache) {
    const db::Recordset reinsurer = cached(cache ? &cache->reinsurers : nullptr, contactId, [&] {
        return OpenRecordset(kPollingReinsurer + QStringLiteral("WHERE ReinsurerContact.ReinsurerContactID = ?"), {contactId});
    });
    // The empty result is already in the cache, so a later job for this contact also throws
    // without reading again.
    if (reinsurer.isEmpty()) throw Error(Error::kGenericFailure, QStringLiteral("The contact %1 has no reinsurer.").arg(contactId));
    const pugi::xml_node root = request.child("TXLifeRequest");
    JobContent job;
    // The file path comes from the document's PolNumber, which BuildResponseRequest fills with the
    // case's application ID.
    job.files << CaseFilePath(QString::fromUtf8(root.child("OLife").child("Holding").child("Policy").child("PolNumber").text().get()));
    job.reinsurerName = reinsurer.value("Name").toString().trimmed();
    job.transportType = QStringLiteral("EXTRANET");
    job.httpsPassword = reinsurer.value("ExtranetPollPassword").toString().trimmed();
    job.httpsUser = reinsurer.value("ExtranetPollUsername").toString().trimmed();
    job.httpsText = reinsurer.value("ExtranetPollPath").toString().trimmed();
    job.mailAndPaper = false;
    // The proxy list is read once per cache and reused by every later job that shares it.
    if (cache && !cache->proxies) cache->proxies = SendSettings::read().proxies;
    job.proxies = cache ? *cache->proxies : SendSettings::read().proxies;
    QueuedJob queued;
    queued.caseId = caseId;
    queued.contactId = contactId;
    queued.job = BuildJob(job);
    queued.document = shared::XmlToString(request, false);
    // The same GUID that is inside the document, so the queued row and its document can be
    // matched.
    queued.guid = QString::fromUtf8(root.child("TransRefGUID").text().get());
    return queued;
}

}  // namespace

// Two reads for a whole case: the case rows of every contact, and the reinsurer rows of each
// contact that has a request in the case, by contact order. KeyFromText turns the text key into
// the parameter.
std::vector<db::Statement> CaseResponsePartsStatements(const QString& CaseID) {
    return {CaseForEveryContactStatement(CaseID),
            {kPollingReinsurer + QStringLiteral("WHERE ReinsurerContact.ReinsurerContactID IN (SELECT ContactID FROM Request WHERE "
                                                "CaseID = ?) ORDER BY ReinsurerContact.ReinsurerContactID"),
             {KeyFromText(CaseID)}}};
}

void TakeCaseResponseParts(const QString& CaseID, const db::Recordset& caseRows, const db::Recordset& reinsurers,
                           ResponseCache& cache) {
    // The case rows are grouped by contact under the key "case/contact" that BuildResponseRequest
    // looks up; case "12" with contact 7 gives "12/7".
    const QHash<qint64, db::Recordset> cases = RowsByKey(caseRows, QStringLiteral("ContactID"));
    for (auto it = cases.cbegin(); it != cases.cend(); ++it) {
        const QString key = CaseID + QLatin1Char('/') + QString::number(it.key());
        // Entries already cached are kept, not replaced.
        if (!cache.caseRows.contains(key)) cache.caseRows.insert(key, it.value());
    }
    // Companies are not filled here, so each case's company is still read on its first build.
    const QHash<qint64, db::Recordset> parties = RowsByKey(reinsurers, QStringLiteral("ReinsurerContactID"));
    for (auto it = parties.cbegin(); it != parties.cend(); ++it) {
        if (!cache.reinsurers.contains(it.key())) cache.reinsurers.insert(it.key(), it.value());
    }
}

std::optional<QueuedJob> BuildResponseRequest(const QString& CaseID, const QString& ContactID, ResponseCache* cache) {
    const db::Recordset caseRow = cached(cache ? &cache->caseRows : nullptr, CaseID + QLatin1Char('/') + ContactID,
                                         [&] { return GetCaseForContact(CaseID, ContactID); });
    // Checked before any XML is built, so a missing case row gives the stop message and no job.
    if (caseRow.isEmpty()) {
        stop(QStringLiteral("a case record could not be found."));
        return std::nullopt;
    }
    pugi::xml_document doc;
    shared::XmlFromString(doc, QStringLiteral("<TXLifeRequest></TXLifeRequest>"));
    pugi::xml_node root = doc.child("TXLifeRequest");
    child(root, "TransRefGUID", GenerateGUID());
    // The tc attribute is set on the element that child returns.
    child(root, "TransType", QStringLiteral("Vantrel Response Request")).append_attribute("tc") = "1";
    // The execution date and time go in as empty elements.
    root.append_child("TransExeDate");
    root.append_child("TransExeTime");

    const db::Recordset company = cached(cache ? &cache->companies : nullptr, CaseID, [&] { return GetCaseCedingCompany(CaseID); });
    if (company.isEmpty()) {
        stop(QStringLiteral("there aren't ceding company data associated."));
        return std::nullopt;
    }
    pugi::xml_node olife = root.append_child("OLife");
    pugi::xml_node source = olife.append_child("SourceInfo");
    child(source, "SourceInfoDescription", company.value("ID").toString());
    child(source, "SourceInfoName", company.value("Name").toString());
    pugi::xml_node policy = olife.append_child("Holding").append_child("Policy");
    child(policy, "PolNumber", caseRow.value("ApplicationID").toString());
    child(policy, "PolFirst", caseRow.value("FirstName").toString());
    child(policy, "PolLast", caseRow.value("Surname").toString());
    const QDateTime dob = db::Recordset::toDateTime(caseRow.value("DOB"));
    // An invalid or missing birth date writes an empty PolDOB rather than leaving the element out.
    child(policy, "PolDOB", dob.isValid() ? dob.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    // Can throw when the contact has no reinsurer.
    return pollingJob(doc, KeyFromText(CaseID), KeyFromText(ContactID), cache);
}

bool SendResponseRequest(const QString& CaseID, const QString& ContactID) {
    // Built without a cache, so every read for this one job goes to the database.
    const std::optional<QueuedJob> job = BuildResponseRequest(CaseID, ContactID);
    if (!job) return false;
    WritePollJobs({*job});
    return true;
}

void QueueResponseJob(const pugi::xml_document& request, const QString& CaseID, qint64 ContactID) {
    // No cache: the reinsurer and the proxies are read for this job alone.
    WritePollJobs({pollingJob(request, KeyFromText(CaseID), ContactID, nullptr)});
}

}  // namespace vantrel::data
