/*
 * Shared helpers of the admin tabs. Both SetEditable overloads forward to SetBoxesOpen. MayWrite
 * first stores the command's refusal, then reads the user's administrator state now, and shows
 * that refusal in a critical box when the check fails. RequireAdministrator throws WriteRefused
 * carrying the last stored refusal, so a transaction's message comes from the MayWrite call that
 * ran before it.
 */
#include "admin/TabSupport.h"

#include <QPalette>
#include <QWidget>

#include "admin/EditBoxes.h"
#include "admin/clsVantrelUser.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"

namespace vantrel::admin {

void SetEditable(const QVector<QWidget*>& boxes, bool editable) { SetBoxesOpen(boxes, editable); }

void SetEditable(std::initializer_list<QWidget*> boxes, bool editable) { SetEditable(QVector<QWidget*>(boxes), editable); }

namespace {
// A function-local static, made on first use with the settings refusal and shared by every caller.
// MayWrite overwrites it even when the check passes.
QString& commandRefusal() {
    static QString refusal = kSettingsRefused;
    return refusal;
}
}  // namespace

bool MayWrite(const clsVantrelUser& user, const QString& refusal) {
    commandRefusal() = refusal;
    if (user.IsAdministratorNow(data::dbConn())) return true;
    prompt::MsgBox(refusal, data::kProductName, prompt::Icon::Critical);
    return false;
}

void RequireAdministrator(const clsVantrelUser& user) {
    if (!user.IsAdministratorNow(data::dbConn())) throw data::WriteRefused(commandRefusal());
}

bool MayChangeSettings(frmAdminSettings& window) { return MayWrite(window.CurrentUser(), kSettingsNotSaved); }

void ShowWriteError(const QString& beforeNumber, const QString& beforeDescription, const Error& error) {
    prompt::MsgBox(beforeNumber + QString::number(error.number()) + beforeDescription + error.description(), data::kProductName,
                   prompt::Icon::Critical);
}

}  // namespace vantrel::admin
