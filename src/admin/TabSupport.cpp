#include "admin/TabSupport.h"

#include <QPalette>
#include <QWidget>

#include "admin/clsVantrelUser.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"

namespace vantrel::admin {

void SetEditable(const QVector<QWidget*>& boxes, bool editable) {
    for (QWidget* box : boxes) {
        box->setEnabled(editable);
        QPalette palette = box->palette();
        const QColor colour = editable ? palette.color(QPalette::Active, QPalette::Base)
                                       : palette.color(QPalette::Active, QPalette::Button);
        palette.setColor(QPalette::Disabled, QPalette::Base, colour);
        box->setPalette(palette);
    }
}

void SetEditable(std::initializer_list<QWidget*> boxes, bool editable) { SetEditable(QVector<QWidget*>(boxes), editable); }

bool MayWrite(const clsVantrelUser& user, const QString& refusal) {
    if (user.AccessLevel() == schema::access::kAdministrator) return true;
    prompt::MsgBox(refusal, data::kProductName, prompt::Icon::Critical);
    return false;
}

void ShowWriteError(const QString& beforeNumber, const QString& beforeDescription, const Error& error) {
    prompt::MsgBox(beforeNumber + QString::number(error.number()) + beforeDescription + error.description(), data::kProductName,
                   prompt::Icon::Critical);
}

}  // namespace vantrel::admin
