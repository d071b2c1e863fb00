#include "admin/data/mdlDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "admin/data/StartReads.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"
#include "shared/SchemaUpgrade.h"
#include "shared/SignIn.h"

namespace vantrel::admin::data {

namespace {

QString& currentString() {
    static QString text;
    return text;
}

// The upgrade's box of this start named the twin user names already.
bool& twinsTold() {
    static bool told = false;
    return told;
}

std::function<void()>& writeCheck() {
    static std::function<void()> check;
    return check;
}

// The statement alone when it is part of a transaction already or no user is admitted yet;
// else in a transaction of its own, opened by the rights check.
template <typename Work>
decltype(auto) checked(Work&& work) {
    ForgetStartReads();
    if (dbConn().inTransaction() || !HasWriteCheck()) return std::forward<Work>(work)();
    return InTransaction(std::forward<Work>(work));
}

}  // namespace

void SetWriteCheck(std::function<void()> check) { writeCheck() = std::move(check); }

bool HasWriteCheck() { return static_cast<bool>(writeCheck()); }

void RunWriteCheck() {
    if (writeCheck()) writeCheck()();
}

void ExecuteSQL(const QString& sql, const QVariantList& params) {
    checked([&] { shared::ExecuteSQL(sql, params); });
}

qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn) {
    return checked([&] { return shared::InsertAndGetKey(sql, params, keyColumn); });
}

qint64 Execute(const QString& sql, const QVariantList& params) {
    return checked([&] {
        shared::EnsureConnectionOpen();
        return dbConn().execute(sql, params);
    });
}

bool ConnectDatabase() {
    QString& current = currentString();
    current = shared::GetConnectionString();
    while (!shared::OpenConnection(current)) {
        const QString answer = shared::AskConnectionString(current, kProgramTitle);
        if (answer.isEmpty()) return false;
        current = answer;
    }
    // Only a string that opened is stored.
    SaveConnectionString(current);
    // The administrator is told which rules the database could not take on; the rows stay.
    const QStringList notes = shared::ConnectionUpgradeNotes();
    twinsTold() = !notes.isEmpty();
    if (!notes.isEmpty()) {
        // That it was brought up to date, only when it was.
        const QString opening = shared::ConnectionUpgraded() ? kUpgradedWithDuplicates : kDuplicatesHeld;
        prompt::MsgBox(opening + QStringLiteral("\r\n\r\n") + notes.join(QStringLiteral("\r\n\r\n")),
                       kProgramTitle, prompt::Icon::Exclamation);
    }
    return true;
}

void TellFoldedTwins() {
    // Told at every start until resolved, whichever program brought the database up to date; the
    // names are read with the start's other reads.
    if (std::exchange(twinsTold(), true)) return;
    const QStringList twins = shared::FoldedTwinNotes(OpenRecordset(shared::kActiveUserNamesRead));
    if (twins.isEmpty()) return;
    prompt::MsgBox(kDuplicatesHeld + QStringLiteral("\r\n\r\n") + twins.join(QStringLiteral("\r\n\r\n")), kProgramTitle,
                   prompt::Icon::Exclamation);
}

void CloseDatabase() { dbConn().close(); }

QString CurrentConnectionString() { return currentString(); }

void SaveConnectionString(const QString& connectionString) {
    // A string the file holds already is not written again: an installation the user may not
    // write opens without a word.
    if (connectionString == shared::GetConnectionString()) return;
    // This program never makes the file.
    const QFileInfo file(QDir(shared::ProgramFolder()).filePath(shared::kConfigFileName));
    if (!file.exists() && !file.isSymLink()) return;
    try {
        shared::SaveConnectionString(connectionString);
    } catch (const Error& e) {
        prompt::MsgBox(kConnectionNotStored + QStringLiteral("\r\n\r\n") + e.description(), kProgramTitle,
                       prompt::Icon::Exclamation);
    }
}

bool IsLoginScreenEnabled() {
    shared::EnsureConnectionOpen();
    return shared::IsLoginScreenEnabled(dbConn());
}

void ShowDataError(const QString& context, int number, const QString& description) {
    prompt::MsgBox(context + QString::number(number) + QStringLiteral(" Error Description: ") + description, kProductName,
                   prompt::Icon::Critical);
}

void ShowDataError(const QString& context, const Error& error) { ShowDataError(context, error.number(), error.description()); }

}  // namespace vantrel::admin::data
