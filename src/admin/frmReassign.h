#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vantrel::grid {
class DataGrid;
}

namespace vantrel::admin {

class clsVantrelUser;

// The dialog that hands the open cases of a contact being deleted to other contacts of the same
// role and then deletes the contact. Driven by its three hidden boxes: role, contact id, name.
class frmReassign : public QDialog {
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("Reassign Cases");
    inline static const QString kUnassigned = QStringLiteral("All cases must be reassigned before a contact can be deleted.");
    inline static const QString kDone = QStringLiteral("The contact has been deleted and the cases reassigned.");
    inline static const QString kNothingDone = QStringLiteral("The contact was not deleted because the cases couldn't be reassigned.");
    inline static const QString kCasesChanged =
        QStringLiteral("The contact's cases changed while they were being reassigned: a case was opened, closed or moved "
                       "meanwhile.  Nothing was saved.  The list now shows the cases the contact holds.");

    enum Column { kCaseNumber, kCaseStatus, kCurrent, kCurrentID, kReAssignedTo, kReAssignedID };

    explicit frmReassign(const clsVantrelUser& user, QWidget* parent = nullptr);

    bool CheckContactFields();
    void LoadContactCases();
    void LoadOtherContacts();
    void lstContacts_DblClick(int row);
    void cmdSave_Click();
    void cmdExit_Click();

    QGroupBox* fraReassing;
    QLineEdit* txtType;
    QLineEdit* txtContactID;
    QLineEdit* txtContact;
    grid::DataGrid* dtbReAssign;
    QListWidget* lstContacts;
    QGroupBox* fraTip;
    QLabel* lblTip;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

private:
    // How a save of the reassignment ended.
    enum class Moved { Yes, CasesChanged, Failed };
    Moved moveCasesAndDelete(qint64 oldContactId, const QString& role);

    const clsVantrelUser& user_;
    bool loaded_ = false;
};

}  // namespace vantrel::admin
