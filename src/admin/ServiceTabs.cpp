/*
 * Helpers the service tabs share: loading a setting row into a text box, loading a program path,
 * asking for a service program file, checking numbers and running a rule when a box loses the
 * focus. LoadBoxSetting looks up the key's column in the schema, makes a missing row, and shows
 * database errors through ShowLoaderError instead of passing them on. LoadProgramPath lets errors
 * reach the caller.
 */
#include "admin/ServiceTabs.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

#include "admin/data/ConfigSettings.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"

namespace vantrel::admin {

namespace {

// Calls its rule on each FocusOut of the watched object.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject* owner, std::function<void()> rule) : QObject(owner), rule_(std::move(rule)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) rule_();
        // Handing the event to the base filter lets it go on to the box, so the rule only observes
        // it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> rule_;
};

}  // namespace

void ShowLoaderError(const QString& description, const QString& loaderText) {
    prompt::MsgBox(description + loaderText, data::kProgramTitle);
}

bool IsNumber(const QString& text, double* value) {
    bool ok = false;
    // The C locale reads "1.5" the same whatever the user's locale, so "1,5" is refused; blanks
    // around the number are accepted.
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    // Non-finite results are refused as not numbers.
    if (!ok || !std::isfinite(number)) return false;
    if (value) *value = number;
    return true;
}

void LoadBoxSetting(const BoxSetting& setting) {
    using schema::config_key::Column;
    const schema::config_key::Key* key = schema::config_key::FindKey(setting.key);
    // A key the schema does not list is read as text.
    const Column column = key ? key->column : Column::TextValue;
    try {
        const std::optional<QVariant> value = data::ConfigValue(setting.key, column);
        if (!value) {
            // A row made with its default, so that the next start does not find it empty.
            if (key && key->missing == schema::config_key::WhenMissing::CreatedWithValue) {
                data::InsertConfigValue(setting.key, column, key->created);
            } else {
                data::InsertConfigKey(setting.key);
            }
            setting.box->setText(key ? key->shown.toString() : QString());
        } else if (value->isNull()) {
            // Thrown so that it is caught below and the box keeps the text it already held.
            if (column == Column::LongValue) throw Error(error_number::kInvalidUseOfNull, kEmptyNumber);
            setting.box->setText(QString());
        } else {
            // A LongValue of 30 shows as "30".
            setting.box->setText(column == Column::LongValue ? QString::number(value->toLongLong()) : value->toString());
        }
    } catch (const Error& e) {
        ShowLoaderError(e.description(), setting.loaderText);
    }
}

void LoadProgramPath(const QString& key, QLineEdit* box) {
    const std::optional<QVariant> value = data::ConfigValue(key, schema::config_key::Column::TextValue);
    if (!value) {
        data::InsertConfigKey(key);
        return;
    }
    box->setText(value->toString());
    // Only the box is cleared; the row still holds the stored path.
    if (!QFileInfo(box->text()).isFile()) box->clear();
}

std::optional<QString> AskServiceProgram(const QString& title, const QString& filterName, const QString& program,
                                         const QString& startPath) {
    // With filterName "Programs" and program "send" the filter reads "Programs (send send.exe)".
    return prompt::AskOpenFile(title, startPath, {QStringLiteral("%1 (%2 %2.exe)").arg(filterName, program)});
}

void OnLostFocus(QLineEdit* box, QObject* owner, std::function<void()> rule) {
    // The filter is parented to owner, so it is freed with owner.
    box->installEventFilter(new FocusOutFilter(owner, std::move(rule)));
}

}  // namespace vantrel::admin
