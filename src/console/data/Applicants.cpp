/*
 * Reads and writes a case's Applicant rows, the links from applicants to impairments, and the case
 * searches by application number, surname or case ids. Statement builders return SQL with its
 * bound parameters; the functions beside them run those statements. Inserts and updates run in a
 * transaction under a lock on the case or applicant, so a case deleted at the same time is not
 * written to. Write functions turn an Error into a false or kApplicantNotInserted result, while
 * reads let it propagate. Every search shares one column list and join, and the applicant and
 * application-number searches keep only primary applicants.
 */
#include "console/data/Applicants.h"

#include <QSet>
#include <QStringList>
#include <optional>

#include "console/data/CaseLock.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "platform/core/Error.h"
#include "platform/db/TextFold.h"

namespace vantrel::data {

namespace {

// No date of birth is stored as Null (the Applicant tab is saved without its checks when it is left
// for My Cases).
QVariant dateOfBirth(const ApplicantFields& a) { return a.DOB.isValid() ? QVariant(a.DOB) : QVariant(); }

// The text ends with a space so that "WHERE" can be appended directly. The inner join drops
// applicants whose case row no longer exists.
const QString kSearchColumns = QStringLiteral(
    "SELECT Applicant.Surname, Applicant.FirstName, Applicant.MiddleName, Applicant.DOB, Applicant.CaseID, "
    "CedingCase.ApplicationID FROM CedingCase INNER JOIN Applicant ON CedingCase.CaseID = Applicant.CaseID ");

// The first plan of that name; nullopt when there is none.
std::optional<qint64> planId(const QString& planName) {
    // ORDER BY PlanID makes a duplicated plan name resolve to its lowest id.
    const db::Statement lookup = PlanIdOf(planName);
    const db::Recordset rs = OpenRecordset(lookup.sql, lookup.params);
    if (rs.isEmpty()) return std::nullopt;
    return rs.value(0).toLongLong();
}

}  // namespace

// The result is kApplicantInserted, kApplicantDuplicate or kApplicantNotInserted. Only on insert
// is Case.mlngApplicantID changed.
int InsertApplicant(CaseState& Case, const ApplicantFields& a) {
    try {
        const qint64 caseId = CaseKey(Case);
        // The duplicate test and the insert form one change under the case's lock, so two saves
        // cannot both pass the test.
        std::optional<qint64> applicantId;
        // The lambda's return value becomes the result. applicantId is set only on the inserted
        // path, so it is dereferenced only after that result.
        const int result = InTransaction([&] {
            // A case deleted meanwhile gets no applicant.
            if (!LockCase(dbConn(), caseId)) return kApplicantNotInserted;
            // Two applicants are duplicates when the case, first name, birth state and national
            // identifier all match; surname and date of birth are not compared.
            const db::Recordset duplicate = OpenRecordset(
                QStringLiteral("SELECT ApplicantID FROM Applicant WHERE CaseID = ? AND FirstName = ? AND BirthStateCode = ? "
                               "AND NationalIdentifier = ?"),
                {caseId, a.FirstName, a.BirthStateCode, a.NationalIdentifier});
            if (!duplicate.isEmpty()) return kApplicantDuplicate;
            // An unknown plan name inserts nothing and reports kApplicantNotInserted, not a
            // duplicate.
            const std::optional<qint64> plan = planId(a.PlanName);
            if (!plan) return kApplicantNotInserted;
            applicantId = InsertAndGetKey(
                QStringLiteral("INSERT INTO Applicant (CaseID, Surname, FirstName, MiddleName, NationalIdentifier, "
                               "BirthStateCode, BirthCountryCode, ResidenceStateCode, ResidenceCountryCode, Occupation, "
                               "UserDefText, DOB, PrimaryFlag, Gender, SmokeFlag, ProductPlan) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {caseId, a.Surname, a.FirstName, a.MiddleName, a.NationalIdentifier, a.BirthStateCode, a.BirthCountryCode,
                 a.ResidenceStateCode, a.ResidenceCountryCode, a.Occupation, a.UserDefText, dateOfBirth(a),
                 a.PrimaryFlag, a.Gender, a.SmokeFlag, *plan},
                QStringLiteral("ApplicantID"));
            return kApplicantInserted;
        });
        if (result != kApplicantInserted) return result;
        Case.mlngApplicantID = *applicantId;
        return kApplicantInserted;
    } catch (const Error&) {
        // Any Error, from the lock, the lookups or the insert, leaves the case state unchanged.
        return kApplicantNotInserted;
    }
}

// True only when the applicant belongs to this case and the case row still exists.
bool ApplicantOfCaseStored(const CaseState& Case, qint64 ApplicantID) {
    return !OpenRecordset(QStringLiteral("SELECT a.ApplicantID FROM Applicant a INNER JOIN CedingCase c ON c.CaseID = a.CaseID "
                                         "WHERE a.ApplicantID = ? AND a.CaseID = ?"),
                          {ApplicantID, CaseKey(Case)})
                .isEmpty();
}

bool UpdateApplicant(const CaseState& Case, qint64 ApplicantID, const ApplicantFields& a) {
    try {
        const qint64 caseId = CaseKey(Case);
        // The plan is looked up before the transaction; an unknown name returns false without
        // writing.
        const std::optional<qint64> plan = planId(a.PlanName);
        if (!plan) return false;
        return InTransaction([&] {
            // An applicant gone with its case is not written again.
            if (!LockApplicant(dbConn(), caseId, ApplicantID)) return false;
            const db::Statement update = ApplicantUpdate(Case, ApplicantID, a, *plan);
            ExecuteSQL(update.sql, update.params);
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

db::Statement ApplicantUpdate(const CaseState& Case, qint64 ApplicantID, const ApplicantFields& a, qint64 PlanID) {
    // CaseID is rewritten to the current case's key. The order of the parameters must match the
    // order of the placeholders.
    return {QStringLiteral("UPDATE Applicant SET CaseID = ?, Surname = ?, FirstName = ?, MiddleName = ?, "
                           "DOB = ?, NationalIdentifier = ?, BirthStateCode = ?, BirthCountryCode = ?, "
                           "ResidenceStateCode = ?, ResidenceCountryCode = ?, Occupation = ?, Gender = ?, "
                           "SmokeFlag = ?, UserDefText = ?, PrimaryFlag = ?, ProductPlan = ? WHERE ApplicantID = ?"),
            {CaseKey(Case), a.Surname, a.FirstName, a.MiddleName, dateOfBirth(a), a.NationalIdentifier, a.BirthStateCode,
             a.BirthCountryCode, a.ResidenceStateCode, a.ResidenceCountryCode, a.Occupation, a.Gender, a.SmokeFlag,
             a.UserDefText, a.PrimaryFlag, PlanID, ApplicantID}};
}

db::Statement PlanIdOf(const QString& PlanName) {
    return {QStringLiteral("SELECT PlanID FROM Plans WHERE PlanName = ? ORDER BY PlanID"), {PlanName}};
}

db::Statement ImpairmentsDelete(qint64 ApplicantID) {
    return {QStringLiteral("DELETE FROM ApplicantImpairments WHERE ApplicantID = ?"), {ApplicantID}};
}

// Builds one multi-row insert. For two descriptions, the SQL is "VALUES (?, (...)), (?, (...))"
// with the parameters id, d1, id, d2. An empty list gives an empty Statement, which the caller
// must not run.
db::Statement ImpairmentsInsert(qint64 ApplicantID, const QStringList& Descriptions) {
    QStringList rows;
    QVariantList params;
    for (const QString& description : Descriptions) {
        // The first impairment of that description, as the lookup finds it; none is refused as Null.
        rows << QStringLiteral("(?, (SELECT ImpairmentID FROM ImpairmentRef WHERE Description = ? ORDER BY ImpairmentID LIMIT 1))");
        params << ApplicantID << description;
    }
    if (rows.isEmpty()) return {};
    return {QStringLiteral("INSERT INTO ApplicantImpairments (ApplicantID, ImpairmentID) VALUES ") + rows.join(QStringLiteral(", ")),
            params};
}

// An unknown description returns false before any transaction; a duplicated one uses its lowest
// id.
bool AddCurrentApplicantImpairment(const CaseState& Case, const QString& Description) {
    try {
        const db::Recordset rs = OpenRecordset(
            QStringLiteral("SELECT ImpairmentID FROM ImpairmentRef WHERE Description = ? ORDER BY ImpairmentID"),
            {Description});
        if (rs.isEmpty()) return false;
        const qint64 caseId = CaseKey(Case);
        const qint64 applicantId = Case.mlngApplicantID;
        return InTransaction([&] {
            if (!LockApplicant(dbConn(), caseId, applicantId)) return false;
            ExecuteSQL(QStringLiteral("INSERT INTO ApplicantImpairments (ApplicantID, ImpairmentID) VALUES (?, ?)"),
                       {applicantId, rs.value(0).toLongLong()});
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

bool DeleteCurrentApplicantImpairments(const CaseState& Case, QString* cause) {
    try {
        // Runs without a lock or a transaction. On failure, the error text goes to *cause only
        // when a pointer was given.
        EnsureConnectionOpen();
        // The message alone: the detail some engines add quotes the rows.
        const db::Connection::PrimaryMessageOnly primary(dbConn());
        const db::Statement remove = ImpairmentsDelete(Case.mlngApplicantID);
        ExecuteSQL(remove.sql, remove.params);
        return true;
    } catch (const Error& e) {
        if (cause) *cause = e.description();
        return false;
    }
}

qint64 GetPrimaryApplicantID(const CaseState& Case) {
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT ApplicantID FROM Applicant WHERE CaseID = ? AND PrimaryFlag = 1 ORDER BY ApplicantID"),
        {CaseKey(Case)});
    // Gives -1 when the case has no primary applicant, and the lowest id when it has several.
    return rs.isEmpty() ? -1 : rs.value(0).toLongLong();
}

namespace {

// Both searches compare letter case folded (every cased letter, whatever the locale). The number's
// wildcards typed act as wildcards; the surname's are characters. A backslash is always itself.
db::Condition applicationNumberCondition(const QString& Prefix) {
    // The connection must be open because the condition depends on its SQL dialect.
    EnsureConnectionOpen();
    // The appended '%' makes this a prefix match: "ab1" matches "AB1234".
    return db::FoldedLike(dbConn().dialect(), QStringLiteral("CedingCase.ApplicationID"),
                          db::LikeEscaped(Prefix, /*keepWildcards=*/true) + QLatin1Char('%'));
}

db::Condition surnameCondition(const QString& Prefix) {
    EnsureConnectionOpen();
    return db::FoldedLike(dbConn().dialect(), QStringLiteral("Applicant.Surname"),
                          db::LikeEscaped(Prefix, /*keepWildcards=*/false) + QLatin1Char('%'));
}

}  // namespace

QString FindCasesByApplicationNumberStatement(const QString& Prefix) {
    // Limited to primary applicants and sorted by name; the surname search below returns every
    // matching applicant, in no set order.
    return kSearchColumns + QStringLiteral("WHERE ") + applicationNumberCondition(Prefix).sql +
           QStringLiteral(" AND Applicant.PrimaryFlag = 1 ORDER BY Applicant.Surname, Applicant.FirstName");
}

// The condition is rebuilt here, so the statement and its parameters pair up only when both get
// the same Prefix.
QVariantList FindCasesByApplicationNumberParameters(const QString& Prefix) { return applicationNumberCondition(Prefix).params; }

QString FindCasesBySurnameStatement(const QString& Prefix) {
    return kSearchColumns + QStringLiteral("WHERE ") + surnameCondition(Prefix).sql;
}

QVariantList FindCasesBySurnameParameters(const QString& Prefix) { return surnameCondition(Prefix).params; }

db::Recordset FindCasesByApplicationNumber(const QString& Prefix) {
    return OpenRecordset(FindCasesByApplicationNumberStatement(Prefix), FindCasesByApplicationNumberParameters(Prefix));
}

db::Recordset FindCasesBySurname(const QString& Prefix) {
    return OpenRecordset(FindCasesBySurnameStatement(Prefix), FindCasesBySurnameParameters(Prefix));
}

db::Recordset FindCasesByCaseIDs(db::Recordset& CaseIDs) {
    // When CaseIDs is at its end on entry, an empty recordset is returned without a query;
    // otherwise it is rewound and read from its first row.
    if (CaseIDs.eof()) return db::Recordset();
    QStringList ids;
    QSet<qint64> seen;
    for (CaseIDs.moveFirst(); !CaseIDs.eof(); CaseIDs.moveNext()) {
        // Ids that do not parse are skipped and repeats are dropped, in order of first appearance;
        // for example, "5", "x", "5", "7" gives 5 and 7.
        const std::optional<qint64> id = ParseKey(CaseIDs.value(QStringLiteral("CaseID")).toString());
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            ids << QString::number(*id);
        }
    }
    // The ids travel as one bound list, however many there are.
    EnsureConnectionOpen();
    // PostgreSQL receives "5,7" and splits it into a bigint array. Other dialects receive "[5,7]"
    // and read it with json_each. When no id survives, the list is empty and no row matches.
    const QString inList = dbConn().dialect() == db::Dialect::PostgreSQL
                               ? QStringLiteral("Applicant.CaseID = ANY (string_to_array(?, ',')::bigint[])")
                               : QStringLiteral("Applicant.CaseID IN (SELECT value FROM json_each(?))");
    const QString list = dbConn().dialect() == db::Dialect::PostgreSQL ? ids.join(QLatin1Char(','))
                                                                       : QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
    return OpenRecordset(kSearchColumns + QStringLiteral("WHERE ") + inList +
                             QStringLiteral(" AND Applicant.PrimaryFlag = 1 ORDER BY Applicant.Surname, Applicant.FirstName"),
                         {list});
}

db::Recordset GetCurrentApplicant(const CaseState& Case) {
    // Both keys must match, so an applicant id from another case gives no row.
    return OpenRecordset(QStringLiteral("SELECT * FROM Applicant WHERE ApplicantID = ? AND CaseID = ?"),
                         {Case.mlngApplicantID, CaseKey(Case)});
}

db::Recordset GetCurrentApplicantName(const CaseState& Case) { return GetApplicantName(Case.mlngApplicantID); }

db::Statement ApplicantNameRead(qint64 ApplicantID) {
    return {QStringLiteral("SELECT Surname, FirstName, MiddleName FROM Applicant WHERE ApplicantID = ?"), {ApplicantID}};
}

db::Recordset GetApplicantName(qint64 ApplicantID) { return OpenRecordset(ApplicantNameRead(ApplicantID)); }

db::Recordset GetCaseApplicantIDs(const CaseState& Case) {
    // Ordered by ApplicantID, which gives callers a stable order of applicants.
    return OpenRecordset(QStringLiteral("SELECT ApplicantID FROM Applicant WHERE CaseID = ? ORDER BY ApplicantID"),
                         {CaseKey(Case)});
}

db::Recordset GetCurrentApplicantImpairments(const CaseState& Case) {
    // Rows come ordered by impairment id, with every ImpairmentRef column first.
    return OpenRecordset(QStringLiteral("SELECT * FROM ImpairmentRef INNER JOIN ApplicantImpairments ON "
                                        "ImpairmentRef.ImpairmentID = ApplicantImpairments.ImpairmentID "
                                        "WHERE ApplicantImpairments.ApplicantID = ? ORDER BY ImpairmentRef.ImpairmentID"),
                         {Case.mlngApplicantID});
}

}  // namespace vantrel::data
