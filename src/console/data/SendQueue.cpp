/*
 * Builds the job documents that tell an outside sender how to deliver a case, and writes them with
 * their case or request XML into the send and polling queue tables. SendSettings gathers the
 * proxy, mail server and printer rows of ConfigInfo. SendJobText joins those with a contact's
 * reinsurer row, taken from a PartyCache when one is given (TakeCaseParties fills it from
 * CasePartiesStatement), and with the attributes of the Cases document, then hands a JobContent to
 * BuildJob. SendJobStatements and PollJobStatements turn queued jobs into batched upserts keyed on
 * (ID, ContactID), and WriteSendJobs and WritePollJobs run them inside one InTransaction call.
 */
#include "console/data/SendQueue.h"

#include "console/data/SubmissionReaders.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <functional>

#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/XmlText.h"

namespace vantrel::data {

namespace {

// Turns a missing setting into an Error naming the key and what it is for, so no job is built
// without its server or printer; a row that is present but empty still passes.
QString required(const std::optional<QString>& value, const QString& key, const QString& meaning) {
    if (!value) {
        throw Error(Error::kGenericFailure, QStringLiteral("the configuration has no '%1' setting (%2).").arg(key, meaning));
    }
    return *value;
}

// Oldest row first by ConfigInfoID, so when a key is stored twice settingValue takes the earliest
// one.
db::Statement setting(const QString& key) {
    return {QStringLiteral("SELECT TextValue FROM ConfigInfo WHERE ConfigKey = ? ORDER BY ConfigInfoID"), {key}};
}

// The trimmed TextValue of the first row of a setting; none when the row is missing.
std::optional<QString> settingValue(const db::Recordset& rs) {
    if (rs.isEmpty()) return std::nullopt;
    return rs.value(0).toString().trimmed();
}

}  // namespace

// Runs the three statements in one read and parses them with from; a caller that batches reads
// must keep the same order, because from takes the rows by position.
SendSettings SendSettings::read() { return from(OpenRecordsets(statements())); }

std::vector<db::Statement> SendSettings::statements() {
    // The prefix is matched by comparing the first prefix-length characters, so the prefix is
    // compared exactly; from then keeps only three upper-cased names.
    return {{QStringLiteral("SELECT ConfigKey, TextValue FROM ConfigInfo WHERE substr(ConfigKey, 1, ?) = ? ORDER BY ConfigInfoID"),
             {schema::config_key::kProxyPrefix.size(), schema::config_key::kProxyPrefix}},
            setting(schema::config_key::kEmail),
            setting(schema::config_key::kSenderPrinterPath)};
}

// The proxy rows in the order they were added, their keys beginning with the prefix exactly; a key
// given twice keeps the value of the last row, since an element cannot carry one attribute twice.
SendSettings SendSettings::from(const std::vector<db::Recordset>& rows) {
    SendSettings s;
    // rows.at throws when fewer than three recordsets are given.
    for (db::Recordset rs = rows.at(0); !rs.eof(); rs.moveNext()) {
        // Upper-casing lets "ProxyIP" match; the value is kept untrimmed, and the upper-cased key
        // becomes the HTTPS attribute name in BuildJob.
        const QString key = rs.value(0).toString().toUpper();
        if (key == QLatin1String("PROXYIP") || key == QLatin1String("PROXYUSERNAME") || key == QLatin1String("PROXYPASSWORD")) {
            s.proxies.append({key, rs.value(1).toString()});
        }
    }
    s.mailServer = settingValue(rows.at(1));
    s.printerPath = settingValue(rows.at(2));
    return s;
}

// Example: "  Extranet Upload " becomes "EXTRANET UPLOAD", which contains EXTRANET, so "EXTRANET"
// is returned; "email" becomes "EMAIL".
QString TransportType(const QString& receiveMethodName) {
    const QString type = receiveMethodName.toUpper().trimmed();
    return type.contains(QLatin1String("EXTRANET")) ? QStringLiteral("EXTRANET") : type;
}

// Example: name "A123" gives the program folder, a '/', then "A123.xml".
QString CaseFilePath(const QString& name) {
    return QDir(shared::ProgramFolder()).path() + QLatin1Char('/') + name + QStringLiteral(".xml");
}

// Retry is always "0". An empty file list still writes an empty FILES element, and the HTTPS text
// is set after its attributes.
QString BuildJob(const JobContent& content) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    pugi::xml_node job = doc.append_child("Job");
    job.append_attribute("Retry") = "0";
    pugi::xml_node files = job.append_child("FILES");
    for (const QString& file : content.files) shared::SetText(files.append_child("FILE"), file);
    pugi::xml_node reinsurer = job.append_child("REINSURER");
    shared::SetAttribute(reinsurer, "NAME", content.reinsurerName);
    pugi::xml_node transport = reinsurer.append_child("TRANSPORT");
    shared::SetAttribute(transport, "TYPE", content.transportType);
    pugi::xml_node https = transport.append_child("HTTPS");
    shared::SetAttribute(https, "PASSWORD", content.httpsPassword);
    shared::SetAttribute(https, "UNAME", content.httpsUser);
    // Proxy attributes follow PASSWORD and UNAME, in the order of the settings.
    for (const auto& [name, value] : content.proxies) shared::SetAttribute(https, name.toUtf8().constData(), value);
    shared::SetText(https, content.httpsText);
    // Polling jobs clear mailAndPaper and carry no SMTP or PAPER element.
    if (content.mailAndPaper) {
        pugi::xml_node smtp = transport.append_child("SMTP");
        shared::SetAttribute(smtp, "CERTPATH", content.certPath);
        shared::SetAttribute(smtp, "SERVER", content.mailServer);
        shared::SetText(smtp, content.email);
        shared::SetText(transport.append_child("PAPER"), content.printerPath);
    }
    return shared::JobXmlToString(doc);
}

namespace {

// The columns SendJobText reads by name. The trailing space is there because each user appends its
// own WHERE clause.
const QString kParty = QStringLiteral(
    "SELECT Reinsurer.ExtranetAddress, Reinsurer.ExtranetSubmitPath, Reinsurer.ExtranetPassword, "
    "Reinsurer.ExtranetUsername, ReinsurerContact.CertPath, ReinsurerContact.Email, ReinsurerContact.ReinsurerContactID "
    "FROM Reinsurer INNER JOIN ReinsurerContact ON Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID ");

}  // namespace

// One row for each contact that has a request in the case, so a whole submission needs one party
// read.
db::Statement CasePartiesStatement(qint64 CaseID) {
    return {kParty + QStringLiteral("WHERE ReinsurerContact.ReinsurerContactID IN (SELECT ContactID FROM Request WHERE CaseID = ?) "
                                    "ORDER BY ReinsurerContact.ReinsurerContactID"),
            {CaseID}};
}

// Entries already in the cache win. Contacts with no row are not added, so SendJobText still reads
// those on its own.
void TakeCaseParties(const db::Recordset& rows, PartyCache& parties) {
    const QHash<qint64, db::Recordset> byContact = RowsByKey(rows, QStringLiteral("ReinsurerContactID"));
    for (auto it = byContact.cbegin(); it != byContact.cend(); ++it) {
        if (!parties.contains(it.key())) parties.insert(it.key(), it.value());
    }
}

QString SendJobText(const pugi::xml_document& caseDocument, qint64 ContactID, const SendSettings& config,
                    PartyCache* parties) {
    // An empty result is cached too, so a contact without a reinsurer fails again on its next job
    // without another read.
    db::Recordset party;
    if (parties && parties->contains(ContactID)) {
        party = parties->value(ContactID);
    } else {
        party = OpenRecordset(kParty + QStringLiteral("WHERE ReinsurerContact.ReinsurerContactID = ?"), {ContactID});
        if (parties) parties->insert(ContactID, party);
    }
    if (party.isEmpty()) throw Error(Error::kGenericFailure, QStringLiteral("the contact has no reinsurer."));
    const auto trimmed = [&](const char* field) { return party.value(QString::fromLatin1(field)).toString().trimmed(); };

    // Only the first Case and the first Request's Reinsurer of the document are read.
    const pugi::xml_node theCase = caseDocument.child("Cases").child("Case");
    const pugi::xml_node reinsurer = theCase.child("Requests").child("Request").child("Reinsurer");
    JobContent job;
    // The case file comes first, then each Document's Path and Filename joined with no separator
    // between them, so Path has to end with one.
    job.files << CaseFilePath(shared::AttributeText(theCase, "ApplicationID"));
    for (pugi::xml_node d = theCase.child("Documents").child("Document"); d; d = d.next_sibling("Document")) {
        job.files << shared::AttributeText(d, "Path") + shared::AttributeText(d, "Filename");
    }
    job.reinsurerName = shared::AttributeText(reinsurer, "ReinsurerName");
    job.transportType = TransportType(shared::AttributeText(reinsurer, "ReceiveMethodID"));
    job.httpsPassword = trimmed("ExtranetPassword");
    job.httpsUser = trimmed("ExtranetUsername");
    // Address and submit path are joined as they stand.
    job.httpsText = trimmed("ExtranetAddress") + trimmed("ExtranetSubmitPath");
    job.certPath = trimmed("CertPath");
    job.email = trimmed("Email");
    // Both settings are required even for extranet transport, because a send job always carries
    // SMTP and PAPER.
    job.mailServer = required(config.mailServer, schema::config_key::kEmail, QStringLiteral("the mail server"));
    job.printerPath = required(config.printerPath, schema::config_key::kSenderPrinterPath,
                               QStringLiteral("the printer of paper delivery"));
    job.proxies = config.proxies;
    return BuildJob(job);
}

namespace {

// The last job of each (case, contact) pair, in the order the pairs first came.
QVector<QueuedJob> lastPerPair(const QVector<QueuedJob>& jobs) {
    QVector<QueuedJob> out;
    QHash<QPair<qint64, qint64>, qsizetype> at;
    // Example: jobs (1,5,a), (2,5,b), (1,5,c) give [(1,5,c), (2,5,b)]: the third job replaces the
    // first in place.
    for (const QueuedJob& j : jobs) {
        const auto key = qMakePair(j.caseId, j.contactId);
        if (at.contains(key)) {
            out[at.value(key)] = j;
        } else {
            at.insert(key, out.size());
            out << j;
        }
    }
    return out;
}

// One upsert statement for many rows; a queue keeps one row per pair whoever writes it at once.
constexpr qsizetype kRowsPerStatement = 100;

// width must equal the number of columns and the size of each values() list. For example, width 6
// gives the row group "(?, ?, ?, ?, ?, ?)".
void upsert(std::vector<db::Statement>& out, const QString& table, const QString& columns, const QString& updates, int width,
            const QVector<QueuedJob>& jobs, const std::function<QVariantList(const QueuedJob&)>& values) {
    const QVector<QueuedJob> rows = lastPerPair(jobs);
    const QString one = QStringLiteral("(") + QStringList(width, QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QStringLiteral(")");
    // Example: 250 distinct pairs give three statements, of 100, 100 and 50 rows.
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
        const qsizetype n = qMin(kRowsPerStatement, rows.size() - from);
        QVariantList params;
        for (qsizetype i = from; i < from + n; ++i) params << values(rows.at(i));
        // On conflict the existing row keeps its key, takes the new values and has its
        // ErrorMessage emptied.
        out.push_back({QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (ID, ContactID) DO UPDATE SET %4")
                           .arg(table, columns, QStringList(n, one).join(QStringLiteral(", ")), updates),
                       params});
    }
}

void executeAll(const std::vector<db::Statement>& statements) {
    // No transaction is opened for an empty list.
    if (statements.empty()) return;
    InTransaction([&] {
        for (const db::Statement& s : statements) ExecuteSQL(s.sql, s.params);
    });
}

}  // namespace

// Statement order: the Request status update comes first, then the XMLSendQueue upserts.
std::vector<db::Statement> SendJobStatements(const QVector<QueuedJob>& jobs) {
    std::vector<db::Statement> out;
    if (jobs.isEmpty()) return out;
    // One timestamp is shared by every row of the call.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList marks;
    QVariantList requests;
    for (const QueuedJob& j : jobs) {
        // Jobs without a request still get queued but change no Request row. Example: request IDs
        // 0, 12 and 15 give "IN (?, ?)" with the parameters [pending, 12, 15].
        if (j.requestId == 0) continue;
        marks << QStringLiteral("?");
        requests << j.requestId;
    }
    if (!requests.isEmpty()) {
        out.push_back({QStringLiteral("UPDATE Request SET StatusCode = ? WHERE RequestID IN (%1)").arg(marks.join(QStringLiteral(", "))),
                       QVariantList{schema::request_status::kPending} + requests});
    }
    upsert(out, QStringLiteral("XMLSendQueue"), QStringLiteral("ID, ContactID, JobXML, CaseXML, SendStatus, TimeStart"),
           QStringLiteral("ErrorMessage = '', CaseXML = excluded.CaseXML, JobXML = excluded.JobXML, "
                          "TimeStart = excluded.TimeStart, SendStatus = excluded.SendStatus"),
           6, jobs, [&](const QueuedJob& j) {
               return QVariantList{j.caseId, j.contactId, j.job, j.document, schema::send_status::kPending, now};
           });
    return out;
}

// Unlike send jobs, polling jobs leave Request untouched and also store the GUID.
std::vector<db::Statement> PollJobStatements(const QVector<QueuedJob>& jobs) {
    std::vector<db::Statement> out;
    if (jobs.isEmpty()) return out;
    const QDateTime now = QDateTime::currentDateTime();
    upsert(out, QStringLiteral("XMLResponseQueue"),
           QStringLiteral("ID, ContactID, JobXML, RequestXML, ResponseStatus, TimeStart, RequestGUID"),
           QStringLiteral("ErrorMessage = '', RequestXML = excluded.RequestXML, JobXML = excluded.JobXML, "
                          "TimeStart = excluded.TimeStart, RequestGUID = excluded.RequestGUID, "
                          "ResponseStatus = excluded.ResponseStatus"),
           7, jobs, [&](const QueuedJob& j) {
               return QVariantList{j.caseId, j.contactId, j.job, j.document, schema::poll_status::kPending, now, j.guid};
           });
    return out;
}

void WriteSendJobs(const QVector<QueuedJob>& jobs) { executeAll(SendJobStatements(jobs)); }

void WritePollJobs(const QVector<QueuedJob>& jobs) { executeAll(PollJobStatements(jobs)); }

bool StopSending(const QString& title, const QString& reason) {
    prompt::MsgBox(QStringLiteral("This case will not be sent because ") + reason, title, prompt::Icon::Critical,
                   prompt::Buttons::Ok);
    return false;
}

// No PartyCache is passed, so the contact's party is read for this one job. requestId stays 0, so
// no Request status changes.
void QueueSendJob(const pugi::xml_document& caseDocument, const QString& CaseID, qint64 ContactID,
                  const SendSettings* settings) {
    QueuedJob job;
    job.caseId = KeyFromText(CaseID);
    job.contactId = ContactID;
    // Without given settings, ConfigInfo is read on each call.
    job.job = SendJobText(caseDocument, ContactID, settings ? *settings : SendSettings::read());
    job.document = shared::XmlToString(caseDocument, true);
    WriteSendJobs({job});
}

}  // namespace vantrel::data
