/*
 * Holds the rights checks, edit-box toggles and error boxes that the settings tabs share. MayWrite
 * records its command's refusal text before asking the database whether the user is an
 * administrator now. RequireAdministrator, called later inside the writing transaction, throws
 * WriteRefused with that last recorded text, so the two must run in that order for the right
 * wording. RunHandler turns whatever a handler throws into a message box.
 */
#include "admin/AdminTab.h"

#include <QWidget>
#include <exception>
#include <new>

#include "admin/EditBoxes.h"
#include "admin/clsVantrelUser.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"

namespace vantrel::admin {

namespace {
// Shared by every tab; it starts as kSettingsRefused and then keeps the text of the latest
// MayWrite call, whether that call passed or not.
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

void SetEditable(const QVector<QWidget*>& boxes, bool editable) { SetBoxesOpen(boxes, editable); }

void SetEditable(std::initializer_list<QWidget*> boxes, bool editable) { SetEditable(QVector<QWidget*>(boxes), editable); }

void ShowWriteError(const QString& beforeNumber, const QString& beforeDescription, const Error& error) {
    prompt::MsgBox(beforeNumber + QString::number(error.number()) + beforeDescription + error.description(), data::kProductName,
                   prompt::Icon::Critical);
}

AdminTab::AdminTab(TabHost& host, int tabIndex) : QObject(host.tabOwner()), host_(host), tabIndex_(tabIndex) {}

AdminTab::~AdminTab() = default;

QWidget* AdminTab::page() const { return host_.TabPage(tabIndex_); }

bool AdminTab::MayWrite(const QString& refusal) const { return admin::MayWrite(host_.CurrentUser(), refusal); }

QString HandlerContext(const QString& handler) {
    return QStringLiteral("Error in %1.  Error Number: ").arg(handler);
}

void RunHandler(const QString& handler, const std::function<void()>& work) {
    try {
        work();
    } catch (const data::WriteRefused& e) {
        // Shown only now that the refused transaction has rolled back.
        prompt::MsgBox(e.refusal(), data::kProductName, prompt::Icon::Critical);
    } catch (const Error& e) {
        data::ShowDataError(HandlerContext(handler), e);
    } catch (const std::bad_alloc&) {
        data::ShowDataError(HandlerContext(handler), error_number::kOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        data::ShowDataError(HandlerContext(handler), Error::kGenericFailure, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace vantrel::admin
