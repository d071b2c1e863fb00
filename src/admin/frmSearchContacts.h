#pragma once

#include <QDialog>
#include <optional>

#include "platform/db/Recordset.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vantrel::admin {

// The search for a reinsurer contact by the beginning of its names or of its reinsurer's name.
// What the user types acts as a LIKE pattern. It hands the chosen contact's row back, read whole,
// and the caller fills its controls: a failed read changes nothing there.
class frmSearchContacts : public QDialog {
    Q_OBJECT
public:
    inline static const QString kNoMatches = QStringLiteral("There are no contacts found.");
    inline static const QString kSearchNameContext = QStringLiteral("Error clicking Search Name in Search Contacts form");
    inline static const QString kSearchCompanyContext = QStringLiteral("Error clicking Search Company in Search Contacts form");
    inline static const QString kOkContext = QStringLiteral("Error clicking OK in Search Contacts form");
    static constexpr int kFullWidth = 8955;   // twips
    static constexpr int kNarrowWidth = 3330;  // twips: the search frames alone

    explicit frmSearchContacts(QWidget* settingsWindow);

    // The contact loaded, one row of every ReinsurerContact column; none when cancelled.
    const std::optional<db::Recordset>& chosenContact() const { return chosen_; }

    void cmdSearchName_Click();
    void cmdSearchCompany_Click();
    void cmdOK_Click();
    void cmdNewSearch_Click();
    void cmdCancel_Click();
    void SearchByName();
    void SearchByCompany();
    void FillMatches(db::Recordset rows);
    void LoadContact(qint64 contactId);

    QGroupBox* fraContact;
    QLineEdit* txtFirstName;
    QLineEdit* txtlastname;
    QPushButton* cmdSearchName;
    QGroupBox* fraSearchByCompany;
    QLineEdit* txtCompany;
    QPushButton* cmdSearchCompany;
    QTreeWidget* lstMatches;
    QPushButton* cmdOK;
    QPushButton* cmdNewSearch;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMatchesOrLoad(db::Recordset rows);
    void makeDefault(QPushButton* button);
    QPushButton* defaultFor(QObject* control) const;

    std::optional<db::Recordset> chosen_;
};

}  // namespace vantrel::admin
