#pragma once

#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantrel::report {
class Report;
}

namespace vantrel::reports {

// One report choice of the chooser and the filters that choosing it enables.
struct ReportChoice {
    QString name;  // the option button's name without "rptopt"
    QString caption;
    bool dateRange;
    bool reinsurer;
    bool cedingContact;
    bool selectable;  // the best-offer choices never are
};
// The thirteen choices in their order on the screen.
const QVector<ReportChoice>& ReportChoices();

// The reports program's one working window: a report choice, its filters, and the run.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up: the connection string, a connection that opens, the default dates and both lists.
    void Form_Load();
    // Start-up found no database: the program ends.
    bool quitRequested() const { return mblnQuit; }

    // The selected choice's report name, "" when none is selected.
    QString GetSelectedReport() const;
    // Runs the selected report: the busy pointer until its first page is shown, and no second run
    // while one is under way.
    void cmdRunReport_Click();
    // Exit: closes every window of the program, the report viewer included, and ends it.
    void cmdCancel_Click();

    void EnableDateRange();
    void DisableDateRange();
    void EnableReinsurerList();
    void DisableReinsurerList();
    void EnableContactList();
    void DisableContactList();

    // The connection string read at start and the report of the last run.
    const QString& connectionString() const { return connectionString_; }
    std::shared_ptr<report::Report> lastReport() const { return report_; }

    // What ending the program does once the windows are closed; tests replace it.
    void setQuitAction(std::function<void()> action) { quitAction_ = std::move(action); }

    QLabel* Label5;
    QVector<QRadioButton*> rptopt;  // in the order of ReportChoices()
    QLabel* Label7;
    QComboBox* cmbReinsurers;
    QLabel* Label8;
    QLineEdit* txtStartDate;
    QLabel* Label1;
    QLineEdit* txtEndDate;
    QLabel* Label2;
    QComboBox* cmbCedingContacts;
    QPushButton* cmdRunReport;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rptopt_Click(const ReportChoice& choice);

    QString connectionString_;
    db::Dialect dialect_ = db::Dialect::None;
    std::shared_ptr<report::Report> report_;
    std::function<void()> quitAction_;
    bool mblnQuit = false;
    bool shown_ = false;
    bool running_ = false;
};

}  // namespace vantrel::reports
