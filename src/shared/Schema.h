#pragma once

// Table names, vocabularies and the case delete order of the shared database, so that later
// code never spells a status twice.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vantrel::schema {

inline const QStringList kCaseTables = {
    QStringLiteral("CedingCase"),        QStringLiteral("Applicant"), QStringLiteral("ApplicantImpairments"),
    QStringLiteral("CedingCaseBenefit"), QStringLiteral("CaseImage"), QStringLiteral("Request"),
    QStringLiteral("Response"),          QStringLiteral("Placed"),
};
inline const QStringList kQueueTables = {QStringLiteral("XMLSendQueue"), QStringLiteral("XMLResponseQueue")};
inline const QStringList kPartyTables = {
    QStringLiteral("CedingCompany"), QStringLiteral("CedingContact"), QStringLiteral("Reinsurer"),
    QStringLiteral("ReinsurerContact"), QStringLiteral("ReceiveMethod"),
};
inline const QStringList kConfigTables = {QStringLiteral("ConfigInfo"), QStringLiteral("Labels"),
                                          QStringLiteral("Plans"), QStringLiteral("PlanContacts")};
inline const QStringList kReferenceTables = {
    QStringLiteral("BenefitRef"),       QStringLiteral("Rate"),           QStringLiteral("FlatExtraRef"),
    QStringLiteral("ReinsurerStatusRef"), QStringLiteral("CedingStatusRef"), QStringLiteral("ImpairmentRef"),
    QStringLiteral("StateRef"),         QStringLiteral("CountryRef"),
};
inline QStringList AllTables() { return kCaseTables + kQueueTables + kPartyTables + kConfigTables + kReferenceTables; }

// CedingCase.StatusCode
namespace case_status {
inline const QString kIncomplete = QStringLiteral("CASE_INCOMPLETE");
inline const QString kOpen = QStringLiteral("CASE_OPEN");
inline const QString kClosed = QStringLiteral("CASE_CLOSED");
}  // namespace case_status

// CedingStatusRef names with a fixed meaning: the closing names close the case.
namespace ceding_status {
inline const QString kOpen = QStringLiteral("Open");
inline const QString kPlaced = QStringLiteral("Placed");
inline const QStringList kClosingNames = {QStringLiteral("Placed"), QStringLiteral("Terminated"),
                                          QStringLiteral("Declined"), QStringLiteral("Retained")};
}  // namespace ceding_status

// Request.StatusCode
namespace request_status {
inline const QString kPending = QStringLiteral("REQUEST_PENDING");
inline const QString kSent = QStringLiteral("REQUEST_SENT");
inline const QString kFailed = QStringLiteral("REQUEST_FAILED");
}  // namespace request_status

// Response.StatusCode: null at creation, "" (not null) for a reply still processing. The stored
// spelling "Recieved" is what the outside services and the lists rely on.
namespace response_status {
inline const QString kProcessing = QStringLiteral("");
inline const QString kReceived = QStringLiteral("Recieved");
inline const QString kClosed = QStringLiteral("CASE_CLOSED");
inline const QString kProcessingReinsurerStatus = QStringLiteral("PROCESSING");
}  // namespace response_status

// XMLSendQueue.SendStatus
namespace send_status {
inline const QString kPending = QStringLiteral("Pending");
inline const QString kSent = QStringLiteral("Sent");
inline const QString kFailed = QStringLiteral("Failed");
}  // namespace send_status

// XMLResponseQueue.ResponseStatus
namespace poll_status {
inline const QString kPending = QStringLiteral("Pending");
inline const QString kSending = QStringLiteral("Sending");
inline const QString kSent = QStringLiteral("Sent");
inline const QString kReceived = QStringLiteral("Recieved");
}  // namespace poll_status

// CaseImage.Status
namespace image_status {
inline const QString kPending = QStringLiteral("Pending");
inline const QString kHold = QStringLiteral("Hold");
}  // namespace image_status

// CedingCaseBenefit.BenefitRefID
namespace benefit {
constexpr int kTotalReinsurance = 4;
constexpr int kWaiverOfPremium = 6;
constexpr int kAccidentalDeath = 7;
}  // namespace benefit

// CedingContact.AccessLevel and UserType
namespace access {
constexpr int kAdministrator = 1;
constexpr int kCaseAdministrator = 2;
constexpr int kCaseManager = 3;
constexpr int kReporter = 4;
inline const QStringList kLevelNames = {QStringLiteral("1 - Administrator"), QStringLiteral("2 - Case Administrator"),
                                        QStringLiteral("3 - Case Manager"), QStringLiteral("4 - Reporter")};
inline const QString kUserTypeAdministrator = QStringLiteral("Administrator");
inline const QString kUserTypeUnderwriter = QStringLiteral("Underwriter");
}  // namespace access

// ReceiveMethod rows delivered with the database.
namespace receive_method {
constexpr int kEmail = 1;
constexpr int kPcFax = 2;
constexpr int kRightFax = 3;
constexpr int kPaper = 4;
constexpr int kWinzip = 5;
inline const QString kExtranetSuffix = QStringLiteral(" Extranet");
}  // namespace receive_method

// ConfigInfo keys: compared exactly (case counts) by every program; a key may occur in several rows.
namespace config_key {
inline const QString kLoginScreenEnabled = QStringLiteral("LoginScreenEnabled");
inline const QString kSendingEnabled = QStringLiteral("SendingEnabled");
inline const QString kSenderAppPath = QStringLiteral("SenderApp_Path");
inline const QString kSenderAppStartTime = QStringLiteral("SenderApp_StartTime");
inline const QString kSenderAppInterval = QStringLiteral("SenderApp_Interval");
inline const QString kSenderAppThreads = QStringLiteral("SenderApp_Threads");
inline const QString kSenderPrinterPath = QStringLiteral("SenderApp_PrinterPath");
inline const QString kResponseAppPath = QStringLiteral("ResponseApp_Path");
inline const QString kResponseAppStartTime = QStringLiteral("ResponseApp_StartTime");
inline const QString kResponseAppStopTime = QStringLiteral("ResponseApp_StopTime");
inline const QString kResponseAppInterval = QStringLiteral("ResponseApp_Interval");
inline const QString kResponseAppRetries = QStringLiteral("ResponseApp_Retries");
inline const QString kProxyIP = QStringLiteral("ProxyIP");
inline const QString kProxyUsername = QStringLiteral("ProxyUsername");
inline const QString kProxyPassword = QStringLiteral("ProxyPassword");
inline const QString kEmail = QStringLiteral("Email");
inline const QString kFontName = QStringLiteral("FontName");
inline const QString kFontSize = QStringLiteral("FontSize");
inline const QString kFaxDialOutNumber = QStringLiteral("FaxDialOutNumber");
// The proxy rows are the rows whose key begins with this, exactly.
inline const QString kProxyPrefix = QStringLiteral("Proxy");

enum class Column { TextValue, LongValue };

// What happens when a key's row is missing.
enum class WhenMissing {
    CreatedWithValue,      // the first reader inserts it with `created`, the value its box shows
    KeyOnly,               // the first reader inserts the key with both values empty; its box shows `shown`
    ProxyRowsRecreated,    // fewer than three proxy rows: all are deleted and the three made with "" and 0
    FirstCoverLetterSave,  // made by the first save of the cover letter and mail server
    NeverCreated,          // no part of the system writes it
};

struct Key {
    QString name;
    Column column;
    WhenMissing missing;
    QVariant created;  // the value a created row holds (CreatedWithValue, ProxyRowsRecreated)
    QVariant shown;    // what a loader's box shows while the value is empty; null for nothing
};

// Every key the system stores, in the order a first start of the administration window creates
// them after the sign-in's own row.
inline const QVector<Key> kKeys = {
    {kLoginScreenEnabled, Column::LongValue, WhenMissing::CreatedWithValue, 1, {}},
    {kSenderAppPath, Column::TextValue, WhenMissing::KeyOnly, {}, QString()},
    {kSendingEnabled, Column::LongValue, WhenMissing::CreatedWithValue, 0, {}},
    {kSenderAppStartTime, Column::TextValue, WhenMissing::CreatedWithValue, QString(), {}},
    {kSenderAppInterval, Column::LongValue, WhenMissing::CreatedWithValue, 20, 20},
    {kSenderAppThreads, Column::LongValue, WhenMissing::CreatedWithValue, 1, 1},
    {kSenderPrinterPath, Column::TextValue, WhenMissing::CreatedWithValue, QString(), QString()},
    {kResponseAppPath, Column::TextValue, WhenMissing::KeyOnly, {}, QString()},
    {kResponseAppStartTime, Column::LongValue, WhenMissing::CreatedWithValue, 6, {}},
    {kResponseAppStopTime, Column::LongValue, WhenMissing::CreatedWithValue, 18, {}},
    {kResponseAppInterval, Column::LongValue, WhenMissing::CreatedWithValue, 30, 30},
    {kResponseAppRetries, Column::LongValue, WhenMissing::CreatedWithValue, 24, 24},
    {kProxyIP, Column::TextValue, WhenMissing::ProxyRowsRecreated, QString(), {}},
    {kProxyUsername, Column::TextValue, WhenMissing::ProxyRowsRecreated, QString(), {}},
    {kProxyPassword, Column::TextValue, WhenMissing::ProxyRowsRecreated, QString(), {}},
    {kEmail, Column::TextValue, WhenMissing::FirstCoverLetterSave, {}, {}},
    {kFontName, Column::TextValue, WhenMissing::FirstCoverLetterSave, {}, QString()},
    {kFontSize, Column::LongValue, WhenMissing::FirstCoverLetterSave, {}, 10},
    {kFaxDialOutNumber, Column::TextValue, WhenMissing::NeverCreated, {}, {}},
};

// The rule of a key, matched exactly; nullptr for a key the system does not know.
inline const Key* FindKey(const QString& name) {
    for (const Key& key : kKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}
// The name of a key's value column.
inline QString ColumnName(Column column) {
    return column == Column::TextValue ? QStringLiteral("TextValue") : QStringLiteral("LongValue");
}
}  // namespace config_key

// Labels.FieldName: the case window's captioned label arrays.
inline const QStringList kLabelArrays = {QStringLiteral("lblApplicant"), QStringLiteral("lblBenefit"),
                                         QStringLiteral("lblContacts"), QStringLiteral("lblResponse")};

// Deleting a case: each step removes the rows of one table; the queue rows stay.
struct DeleteStep {
    QString table;
    QString keyColumn;  // the column that selects the rows
    QString via;        // "" when keyed by the case, else the table whose keys are collected first
};
inline const QVector<DeleteStep> kCaseDeleteOrder = {
    {QStringLiteral("Placed"), QStringLiteral("CedingCaseBenefitID"), QStringLiteral("CedingCaseBenefit")},
    {QStringLiteral("CedingCaseBenefit"), QStringLiteral("CaseID"), QString()},
    {QStringLiteral("ApplicantImpairments"), QStringLiteral("ApplicantID"), QStringLiteral("Applicant")},
    {QStringLiteral("Applicant"), QStringLiteral("CaseID"), QString()},
    {QStringLiteral("Response"), QStringLiteral("CaseID"), QString()},
    {QStringLiteral("Request"), QStringLiteral("CaseID"), QString()},
    {QStringLiteral("CaseImage"), QStringLiteral("CaseID"), QString()},
    {QStringLiteral("CedingCase"), QStringLiteral("CaseID"), QString()},
};

}  // namespace vantrel::schema
