#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "shared/ProgramConnection.h"
#include "shared/SqlValues.h"

namespace vantrel {
class Error;
}

namespace vantrel::admin::data {

// The title of boxes that name none of their own, and the text by which the running copy is known.
inline const QString kProgramTitle = QStringLiteral("Vantrel Administrative Services");
// The title of the start-up refusals and of the data procedures' error boxes.
inline const QString kProductName = QStringLiteral("Vantrel");

// The administration program's connection is the one every program makes the same way.
using shared::dbConn;
using shared::NullToString;
using shared::QuoteSQL;

// A write refused because the signed-in user is no longer an administrator. No database error,
// so the procedures that trap those let it through; the handler shows the refusal once the
// transaction has rolled back.
class WriteRefused : public std::exception {
public:
    explicit WriteRefused(QString refusal) : refusal_(std::move(refusal)), what_(refusal_.toStdString()) {}
    const QString& refusal() const noexcept { return refusal_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString refusal_;
    std::string what_;
};

// The rights check that opens every writing transaction of this program, inside it; it throws
// WriteRefused to refuse. The settings window sets it once the user is admitted; none is set
// before that, and an empty one removes it.
void SetWriteCheck(std::function<void()> check);
bool HasWriteCheck();
void RunWriteCheck();

// Runs work as one transaction of the program's connection (nested calls become savepoints),
// opened by the rights check, so no write can outlive the user's rights.
template <typename Work>
decltype(auto) InTransaction(Work&& work) {
    const bool outermost = !dbConn().inTransaction();
    return shared::InTransaction([&]() -> decltype(auto) {
        if (outermost) RunWriteCheck();
        return std::forward<Work>(work)();
    });
}
// Runs a query and returns its rows; while the settings window starts, a read it made already is
// answered from memory (StartReads). Errors reach the caller.
db::Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
// A statement, an insert that returns its key, and a statement that returns the rows it touched;
// outside a transaction each makes one of its own, so the rights check comes first. Errors reach
// the caller.
void ExecuteSQL(const QString& sql, const QVariantList& params = {});
qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn);
qint64 Execute(const QString& sql, const QVariantList& params = {});

// The connection opened, but the string typed for it could not be kept for the next start.
inline const QString kConnectionNotStored =
    QStringLiteral("The connection string works for this session, but it could not be stored for the next start:");
// The opening of the box that names the rows breaking a rule whose unique index is missing.
inline const QString kUpgradedWithDuplicates =
    QStringLiteral("The database was brought up to date, but it holds rows that break a rule, which the database "
                   "therefore does not enforce itself:");
inline const QString kDuplicatesHeld =
    QStringLiteral("The database holds rows that break a rule, which the database therefore does not enforce itself:");

// Opens the connection with the string of config.xml, asking for another until one opens; the
// string that opened is stored. False when the user gives no string: the program is to end.
bool ConnectDatabase();
// Names the active users whose names are one under the folded rule, unless this start's upgrade
// named them already; an administrator's start calls it once signed in.
void TellFoldedTwins();
void CloseDatabase();
// The string the connection was last opened with (or is being tried).
QString CurrentConnectionString();

// Stores the string in config.xml when it holds another; nothing when the file is missing (this
// program never creates it). A file that cannot be written is named in a message box.
void SaveConnectionString(const QString& connectionString);

// True when the user name may come from the command line or the login dialog; inserts the
// setting, switched on, when the database has none. Errors reach the caller.
bool IsLoginScreenEnabled();

// The error box of the data procedures: context (ending "Error Number: "), the number,
// " Error Description: " and the description; critical icon, the product name as title.
void ShowDataError(const QString& context, int number, const QString& description);
void ShowDataError(const QString& context, const Error& error);

}  // namespace vantrel::admin::data
