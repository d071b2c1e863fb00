#include "admin/AdminTab.h"

#include <exception>
#include <new>

#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"

namespace vantrel::admin {

AdminTab::AdminTab(frmAdminSettings& window, int tabIndex) : QObject(&window), window_(window), tabIndex_(tabIndex) {}

AdminTab::~AdminTab() = default;

QWidget* AdminTab::page() const { return window_.TabPage(tabIndex_); }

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
