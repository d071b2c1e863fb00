#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vantrel::db {
class Recordset;
}

namespace vantrel::cases {

// "Search for a Case": finds cases by the beginning of an application number or of an applicant's
// last name and hands the case found or picked back to the case window, which loads it.
class SearchCase : public QDialog {
    Q_OBJECT
public:
    explicit SearchCase(QWidget* caseWindow);

    void cmdSeachAppNum_Click();
    void cmdSearchName_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdNewSearch_Click();

    // Read by the case window once the dialog has closed.
    bool mbCanceled = false;
    qint64 mlSelectedCaseID = 0;

    // The dialog's heights in twips: with the list of matches, and without.
    static constexpr int kListHeight = 10275;
    static constexpr int kSearchHeight = 3312;

    QGroupBox* Frame2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtCaseNum = nullptr;
    QPushButton* cmdSeachAppNum = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtlastname = nullptr;
    QPushButton* cmdSearchName = nullptr;
    QLabel* lblmanyCases = nullptr;
    QTreeWidget* lstMatches = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdNewSearch = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMatches(const QString& explanation, db::Recordset& rows);
    void Retype(QLineEdit* box, const QString& text, int icon);
    void SetHeight(int twips);
};

}  // namespace vantrel::cases
