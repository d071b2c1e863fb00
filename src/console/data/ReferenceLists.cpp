/*
 * Builds and sends the reads that fill the case window's lists, and puts the Labels table's
 * captions on a window's caption arrays. Each ...Read function returns the statement that its Get
 * function passes to OpenRecordset, so a caller can send the same statement in a batch and get the
 * same rows. Most lists are ordered by a key so their order stays stable between loads.
 */
#include "console/data/ReferenceLists.h"

#include <limits>

#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "shared/Schema.h"
#include "shared/SqlValues.h"

// None of these trap errors: the window's handler that asked for the list reports them.

namespace vantrel::data {

db::Recordset GetCedingStatusNames() {
    // Ordered by the status code, so a row's position in the list follows the codes.
    return OpenRecordset(QStringLiteral("SELECT Name FROM CedingStatusRef ORDER BY CedingStatusCode"));
}

// Returns no row when no status has this code.
db::Recordset GetCedingStatusName(int CedingStatusCode) {
    return OpenRecordset(QStringLiteral("SELECT Name FROM CedingStatusRef WHERE CedingStatusCode = ?"),
                         {CedingStatusCode});
}

db::Statement ActiveCedingCompanyNamesRead() {
    return {QStringLiteral("SELECT Name FROM CedingCompany WHERE Active = 1 ORDER BY CedingCompanyID"), {}};
}

db::Recordset GetActiveCedingCompanyNames() { return OpenRecordset(ActiveCedingCompanyNamesRead()); }

db::Recordset GetCedingCompanyByID(qint64 CedingCompanyID) {
    // SELECT * returns every column of the company, which is at most one row for the key.
    return OpenRecordset(QStringLiteral("SELECT * FROM CedingCompany WHERE CedingCompanyID = ?"), {CedingCompanyID});
}

namespace {
// Administrators and underwriters differ only in the UserType value. Ties on LastName are broken
// by the contact's key, so contacts with the same name keep one order.
db::Statement ActiveCedingContactsOfType(const QString& userType) {
    return {QStringLiteral("SELECT CedingContactID, FirstName, LastName FROM CedingContact "
                           "WHERE UserType = ? AND Active = 1 ORDER BY LastName, CedingContactID"),
            {userType}};
}
}  // namespace

db::Statement ActiveAdministratorsRead() { return ActiveCedingContactsOfType(schema::access::kUserTypeAdministrator); }

db::Statement ActiveUnderwritersRead() { return ActiveCedingContactsOfType(schema::access::kUserTypeUnderwriter); }

db::Recordset GetActiveAdministrators() { return OpenRecordset(ActiveAdministratorsRead()); }

db::Recordset GetActiveUnderwriters() { return OpenRecordset(ActiveUnderwritersRead()); }

db::Recordset GetCedingContactName(qint64 CedingContactID) {
    return OpenRecordset(
        QStringLiteral("SELECT FirstName, LastName, CedingContactID FROM CedingContact WHERE CedingContactID = ?"),
        {CedingContactID});
}

db::Statement CedingContactDefaultsRead(qint64 CedingContactID) {
    // DefaultCedingCompanyID is read here along with the name. DefaultCedingCompanyRead below
    // resolves it to the company row in the same round trip.
    return {QStringLiteral("SELECT FirstName, LastName, DefaultCedingCompanyID FROM CedingContact WHERE CedingContactID = ?"),
            {CedingContactID}};
}

db::Recordset GetCedingContactDefaults(qint64 CedingContactID) { return OpenRecordset(CedingContactDefaultsRead(CedingContactID)); }

db::Statement DefaultCedingCompanyRead(qint64 CedingContactID) {
    // Returns no row when the contact does not exist or its DefaultCedingCompanyID matches no
    // company.
    return {QStringLiteral("SELECT * FROM CedingCompany WHERE CedingCompanyID = "
                           "(SELECT DefaultCedingCompanyID FROM CedingContact WHERE CedingContactID = ?)"),
            {CedingContactID}};
}

db::Recordset GetDefaultCedingCompany(qint64 CedingContactID) { return OpenRecordset(DefaultCedingCompanyRead(CedingContactID)); }

db::Statement ActiveReinsurerContactsRead() {
    // Inner joins: a contact whose receive method has no row is not offered. The reinsurer's own
    // Active is deliberately not tested; Submit skips inactive reinsurers instead.
    return {QStringLiteral("SELECT RC.ReinsurerContactID, RC.FirstName, RC.MiddleName, RC.LastName, RM.ReceiveMethod, R.Name, "
                           "RC.Active FROM ReinsurerContact RC "
                           "INNER JOIN Reinsurer R ON R.ReinsurerID = RC.ReinsurerID "
                           "INNER JOIN ReceiveMethod RM ON RM.ReceiveMethodID = RC.ReceiveMethodID "
                           "WHERE RC.Active = 1 ORDER BY R.Name, RC.ReinsurerContactID"),
            {}};
}

db::Recordset GetActiveReinsurerContacts() { return OpenRecordset(ActiveReinsurerContactsRead()); }

db::Recordset GetReinsurerNames() {
    // Inactive reinsurers are listed too, along with their Active flag, so positions in this order
    // do not shift when a reinsurer is switched off.
    return OpenRecordset(QStringLiteral("SELECT Name, Active FROM Reinsurer ORDER BY ReinsurerID"));
}

// Ordered by Factor, with ties broken by RateID. The statement is exported so a caller can send
// the same text elsewhere.
const QString kRateTable = QStringLiteral("SELECT RateID, TableDesc, Factor FROM Rate ORDER BY Factor, RateID");

db::Recordset GetRateTable() { return OpenRecordset(kRateTable); }

db::Recordset GetRateByID(qint64 RateID) {
    return OpenRecordset(QStringLiteral("SELECT TableDesc, Factor FROM Rate WHERE RateID = ?"), {RateID});
}

// SELECT * hands every Plans column to the caller, in PlanID order.
db::Statement PlansRead() { return {QStringLiteral("SELECT * FROM Plans ORDER BY PlanID"), {}}; }

db::Recordset GetPlans() { return OpenRecordset(PlansRead()); }

db::Recordset GetImpairmentDescriptions() {
    return OpenRecordset(QStringLiteral("SELECT Description FROM ImpairmentRef ORDER BY ImpairmentID"));
}

// Reads every Labels row and overwrites a caption only when the row names a known array, a valid
// element of it and a non-null value. Rows come ordered by FieldName and lIndex, so when the same
// element appears twice, the later row's caption wins.
void ApplyCustomLabels(CaptionLabels& Labels) {
    db::Recordset rs =
        OpenRecordset(QStringLiteral("SELECT FieldName, lIndex, FieldValue FROM Labels "
                                     "ORDER BY FieldName, lIndex"));
    for (; !rs.eof(); rs.moveNext()) {
        const QString array = shared::NullToString(rs.value(QStringLiteral("FieldName")));
        // Rows for arrays not listed in schema::kLabelArrays are ignored, whatever their index.
        if (!schema::kLabelArrays.contains(array)) continue;
        // lIndex is read as text and parsed by ParseKey. A value it cannot parse gives no index,
        // and the row is skipped.
        const std::optional<qint64> index = ParseKey(rs.value(QStringLiteral("lIndex")).toString());
        // An index the array lacks (or one that would wrap when narrowed) is passed over, so one
        // stray row never stops the window from activating.
        if (!index || *index < 0 || *index > std::numeric_limits<int>::max()) continue;
        if (!Labels.hasLabel(array, static_cast<int>(*index))) continue;
        const QVariant value = rs.value(QStringLiteral("FieldValue"));
        // A null FieldValue leaves the window's own caption in place rather than blanking it.
        if (value.isNull()) continue;
        const QString caption = value.toString();
        // Setting a caption only when it differs avoids touching labels whose text is already
        // right.
        if (Labels.labelCaption(array, static_cast<int>(*index)) != caption) {
            Labels.setLabelCaption(array, static_cast<int>(*index), caption);
        }
    }
}

db::Recordset GetPlanName(qint64 PlanID) {
    // Only PlanName is read.
    return OpenRecordset(QStringLiteral("SELECT PlanName FROM Plans WHERE PlanID = ?"), {PlanID});
}

}  // namespace vantrel::data
