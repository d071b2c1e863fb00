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

// The dialog that hands the contacts of a company being deleted to other companies, moves their
// cases of that company with them, and then deletes the company. It is driven by its two hidden
// boxes: the company's key first, then its name, which loads the rows.
class frmReassignCompanyContacts : public QDialog {
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("Reassign Contacts to new a Company");
    inline static const QString kUnassigned = QStringLiteral("All cases must be reassigned before a contact can be deleted.");
    inline static const QString kDone = QStringLiteral("The company has been deleted and the contacts have been reassigned.");
    inline static const QString kMovedNotDeleted =
        QStringLiteral("The company has not been deleted, but the contacts have been reassigned.");
    inline static const QString kNothingDone =
        QStringLiteral("The company has not been deleted and the contacts have not been reassigned.");

    // The grid's columns.
    enum Column { kCompanyName, kCompanyID, kContact, kContactType, kReAssignedTo, kReAssignedID, kContactID };

    explicit frmReassignCompanyContacts(const clsVantrelUser& user, QWidget* parent = nullptr);

    void CheckCompanyFields();
    void LoadCompanyContacts();
    void LoadOtherCompanies();
    void lstCompanies_DblClick(int row);
    void cmdSave_Click();
    void cmdExit_Click();

    QGroupBox* fraCompany;
    QLineEdit* txtCompanyID;
    QLineEdit* txtCompanyName;
    grid::DataGrid* dtbReAssign;
    QListWidget* lstCompanies;
    QGroupBox* fraCompanytip;
    QLabel* lblCompanyTip;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

private:
    bool moveRows(qint64 oldCompanyId);

    const clsVantrelUser& user_;
    bool loaded_ = false;
};

}  // namespace vantrel::admin
