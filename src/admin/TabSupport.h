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

// The rights check of every command that writes, before it does anything: the user's own row,
// read now, must make them an administrator (a level read at start proves nothing: another
// program may have demoted or deactivated them since). Anyone else gets the command's refusal
// (critical icon, the product name as title) and nothing is written. The writes themselves are
// checked again inside their transactions (RequireAdministrator), with the refusal of the last
// command checked here.
inline const QString kSettingsRefused =
    QStringLiteral("You must have administrative rights to change the settings.  Nothing was saved.");
bool MayWrite(const clsVantrelUser& user, const QString& refusal = kSettingsRefused);
// The refusals of the service settings' tabs and of the reinsurer tabs.
inline const QString kSettingsNotSaved =
    QStringLiteral("You must have administrative rights to change the settings.  Settings NOT saved.");
bool MayChangeSettings(frmAdminSettings& window);
inline const QString kNoRightToWrite =
    QStringLiteral("You must have administrative rights to change this information.  Nothing was saved.");
// The check that opens every writing transaction of the program: throws data::WriteRefused when
// the user's row, read inside the transaction, no longer makes them an administrator.
void RequireAdministrator(const clsVantrelUser& user);

// A writing procedure's error box: its text before the number, the number, its text before the
// description, the description; critical icon, the product name as title.
void ShowWriteError(const QString& beforeNumber, const QString& beforeDescription, const Error& error);

}  // namespace vantrel::admin
