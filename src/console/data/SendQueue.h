#pragma once

#include <QString>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <optional>
#include <pugixml.hpp>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The ConfigInfo rows the jobs take their servers and proxy from, read once per submission.
struct SendSettings {
    QVector<QPair<QString, QString>> proxies;  // attribute name (PROXYIP, ...) and value, in key order
    std::optional<QString> mailServer;         // 'Email', trimmed; none when the row is missing
    std::optional<QString> printerPath;        // 'SenderApp_PrinterPath', trimmed
    static SendSettings read();
    // The same from the rows of statements(), read with others.
    static std::vector<db::Statement> statements();
    static SendSettings from(const std::vector<db::Recordset>& rows);
};

// What a job document tells an outside service: the files, the reinsurer, the transport and its
// servers and credentials.
struct JobContent {
    QStringList files;
    QString reinsurerName;
    QString transportType;
    QString httpsPassword;
    QString httpsUser;
    QString httpsText;
    bool mailAndPaper = true;  // the send job has SMTP and PAPER; the polling job has neither
    QString certPath;
    QString mailServer;
    QString email;
    QString printerPath;
    QVector<QPair<QString, QString>> proxies;
};

// The job document as text: declaration, Job, FILES, REINSURER/TRANSPORT with HTTPS (and SMTP, PAPER),
// the proxy settings as attributes of HTTPS.
QString BuildJob(const JobContent& content);
// The transport of a receive method's name: "EXTRANET" for any extranet method, else the name
// upper-cased and trimmed.
QString TransportType(const QString& receiveMethodName);
// Where the job says the case file of a document lies: the program's folder, the name and ".xml".
QString CaseFilePath(const QString& name);

// A queue row ready to be written, and for a send job the request it was built for.
struct QueuedJob {
    qint64 caseId = 0;
    qint64 contactId = 0;
    qint64 requestId = 0;
    QString job;
    QString document;  // CaseXML or RequestXML
    QString guid;      // polling jobs: the TransRefGUID
};

// The reinsurer and contact values of the jobs, by contact, read once per submission.
using PartyCache = QHash<qint64, db::Recordset>;
// The parties of the contacts of a case's requests, read at once into the cache: one statement for
// the case, whatever its number of contacts.
db::Statement CasePartiesStatement(qint64 CaseID);
void TakeCaseParties(const db::Recordset& rows, PartyCache& parties);

// The send job text of a finished Cases document. Throws vantrel::Error, naming what is missing.
QString SendJobText(const pugi::xml_document& caseDocument, qint64 ContactID, const SendSettings& settings,
                    PartyCache* parties = nullptr);
// Sets the jobs' requests back to "REQUEST_PENDING" and writes their XMLSendQueue rows (one per
// pair, the last job of a pair wins, "Pending", ErrorMessage emptied), all in one change.
void WriteSendJobs(const QVector<QueuedJob>& jobs);
// Writes polling jobs into XMLResponseQueue the same way, in one change.
void WritePollJobs(const QVector<QueuedJob>& jobs);
// The statements of WriteSendJobs and WritePollJobs, for a caller that sends them with others.
std::vector<db::Statement> SendJobStatements(const QVector<QueuedJob>& jobs);
std::vector<db::Statement> PollJobStatements(const QVector<QueuedJob>& jobs);

// Stops the sending of a case with "This case will not be sent because " and the reason, under the
// title of the action ("Send Case", "Send Response"), critical, OK. Always false, for the caller to
// return.
bool StopSending(const QString& title, const QString& reason);

// Writes the send job of a finished Cases document into XMLSendQueue. Throws vantrel::Error.
void QueueSendJob(const pugi::xml_document& caseDocument, const QString& CaseID, qint64 ContactID,
                  const SendSettings* settings = nullptr);

}  // namespace vantrel::data
