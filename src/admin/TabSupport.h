#pragma once

#include <QString>
#include <QVector>
#include <initializer_list>

namespace vantrel {
class Error;
}

class QWidget;

namespace vantrel::admin {

class clsVantrelUser;
class frmAdminSettings;

// Edit boxes of an idle frame are disabled on the button-face colour; of an editing frame enabled
// on the window colour.
void SetEditable(std::initializer_list<QWidget*> boxes, bool editable);
void SetEditable(const QVector<QWidget*>& boxes, bool editable);

// The rights check of every handler that writes: only an administrator; anyone else gets the
// refusal (critical icon, the product name as title) and nothing is written.
inline const QString kSettingsRefused =
    QStringLiteral("You must have administrative rights to change the settings.  Nothing was saved.");
bool MayWrite(const clsVantrelUser& user, const QString& refusal = kSettingsRefused);
// The same for the service settings' tabs, with their own refusal.
inline const QString kSettingsNotSaved =
    QStringLiteral("You must have administrative rights to change the settings.  Settings NOT saved.");
bool MayChangeSettings(frmAdminSettings& window);

// A writing procedure's error box: its text before the number, the number, its text before the
// description, the description; critical icon, the product name as title.
void ShowWriteError(const QString& beforeNumber, const QString& beforeDescription, const Error& error);

}  // namespace vantrel::admin
