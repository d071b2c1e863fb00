#pragma once

#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <optional>
#include <pugixml.hpp>

namespace vantrel::data {

// The ConfigInfo rows the jobs take their servers and proxy from, read once per submission.
struct SendSettings {
    QVector<QPair<QString, QString>> proxies;  // attribute name (PROXYIP, ...) and value, in key order
    std::optional<QString> mailServer;         // 'Email', trimmed; none when the row is missing
    std::optional<QString> printerPath;        // 'SenderApp_PrinterPath', trimmed
    static SendSettings read();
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

// Writes the send job of a finished Cases document into XMLSendQueue: one row per (case, contact),
// set back to "Pending" with an empty ErrorMessage. Throws vantrel::Error, naming what is missing.
void QueueSendJob(const pugi::xml_document& caseDocument, const QString& CaseID, qint64 ContactID,
                  const SendSettings* settings = nullptr);

}  // namespace vantrel::data
