#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "shared/Schema.h"

class QLineEdit;
class QObject;
class QWidget;

namespace vantrel::admin {

// What the tabs of the outside services share.

// A missing row's loader message: the error's description, then the loader's own text, in a plain
// box under the program title.
void ShowLoaderError(const QString& description, const QString& loaderText);
// The description a loader shows for an empty number.
inline const QString kEmptyNumber = QStringLiteral("Invalid use of Null");
// A whole number read from text as the settings boxes take it; false for text that is not a number.
bool IsNumber(const QString& text, double* value = nullptr);
// One setting shown in a box, loaded by the common rule: a missing row is made with the key's
// default (the key alone where it has none) and the box shows the default; a stored value is shown as text; an empty number is an
// error, shown with the loader's text, and the box keeps what it held.
struct BoxSetting {
    QString key;
    QLineEdit* box;
    QString loaderText;
};
void LoadBoxSetting(const BoxSetting& setting);
// A program path: a missing row is made with the key alone and the box left as it is; a stored
// path is shown, or nothing when its file is gone (the row keeps it). Errors reach the caller.
void LoadProgramPath(const QString& key, QLineEdit* box);
// The file dialog of a service program, listing it by its name with or without ".exe". Nothing
// when cancelled.
std::optional<QString> AskServiceProgram(const QString& title, const QString& filterName, const QString& program,
                                         const QString& startPath);

// Runs rule when the box loses the focus.
void OnLostFocus(QLineEdit* box, QObject* owner, std::function<void()> rule);

}  // namespace vantrel::admin
