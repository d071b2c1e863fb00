/*
 * Main window of the report chooser. Form_Load opens the configured database once to learn its
 * dialect and fill the default dates and both lists, then closes it; a run later relies on the
 * connection string and dialect stored there. Each option button comes from one ReportChoices row
 * and switches on only the filter controls that its report uses. A run collects the controls' text
 * into ReportFilters, has PrepareRun check it, loads the template and reads the rows on a worker
 * thread through a fresh connection. It then hands the report to the shared viewer. Exit closes
 * the viewer and the window, then quits.
 */
#include "reports/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QThread>
#include <exception>

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/prompt/Prompts.h"
#include "platform/report/Report.h"
#include "reports/ReportRun.h"
#include "reports/data/ReportDates.h"
#include "reports/data/ReportStatements.h"
#include "shared/BusyCursor.h"
#include "shared/Captions.h"
#include "shared/ConfigAccess.h"
#include "shared/ConfigFile.h"
#include "shared/Geometry.h"
#include "shared/ProgramConnection.h"
#include "shared/ProgramFolder.h"
#include "shared/SchemaUpgrade.h"
#include "shared/frmReport.h"

namespace vantrel::reports {

namespace {

// Used as the window title, the heading text and the caption of every message box shown through
// tell.
const QString kTitle = QStringLiteral("Vantrel Console Reports");
const QString kNoDatabase =
    QStringLiteral("Unable to connect to database, please verify database connection in Administrative Services.");

void tell(const QString& text) { prompt::MsgBox(text, kTitle, prompt::Icon::None, prompt::Buttons::Ok); }

// The program's connection for one start or one run: opened on this system's database only, as the
// other programs open it.
void openConnection(db::Connection& connection, const QString& connectionString) {
    shared::OpenProgramDatabase(connection, connectionString);
}

// The report's rows, read on a thread of their own through a connection of their own while the
// window goes on answering.
db::Recordset readReport(const QString& connectionString, const Statement& statement) {
    // The worker writes rows and failure through references. The caller reads them only after
    // wait() returns, so the two threads never use them at the same time. An exception cannot
    // cross threads, so it is stored as an exception_ptr and thrown again on the caller's thread.
    db::Recordset rows;
    std::exception_ptr failure;
    QThread* reader = QThread::create([&] {
        try {
            db::Connection connection;
            openConnection(connection, connectionString);
            rows = OpenReport(connection, statement);
            connection.close();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    // Connected before start. If the worker finishes before exec() runs, the queued quit call is
    // handled as soon as the loop starts, so the loop still ends.
    QObject::connect(reader, &QThread::finished, &loop, &QEventLoop::quit);
    reader->start();
    // The nested loop keeps the window painting and taking input while the rows are read; this is
    // why cmdRunReport_Click guards against running twice.
    loop.exec();
    // finished is emitted just before the thread ends. Waiting makes sure the thread has fully
    // returned before it is deleted.
    reader->wait();
    delete reader;
    if (failure) std::rethrow_exception(failure);
    return rows;
}

}  // namespace

// Each row holds a name, a caption, and flags for the date range, the reinsurer list, the contact
// list and whether the button can be chosen. The name becomes part of the option's object name,
// and GetSelectedReport hands it back to PrepareRun. The table is static, so the references that
// the click lambdas capture stay valid.
const QVector<ReportChoice>& ReportChoices() {
    static const QVector<ReportChoice> choices{
        {"AllCasesWithSentStatus", "All Sent Cases", false, false, false, true},
        {"AllCasesWithSentStatusBetween", "All Sent Cases by Date", true, false, false, true},
        {"CasesByReinsurer", "Sent Cases by Reinsurer", false, true, false, true},
        {"CasesByReinsurerBetween", "Sent Cases by Reinsurer and Date", true, true, false, true},
        {"AllPlacedCases", "All Placed Cases", false, false, false, true},
        {"AllPlacedCasesBetween", "All Placed Cases Placed by Date", true, false, false, true},
        {"AllOpenCases", "All Open Cases", false, false, false, true},
        {"AllOpenCasesBetween", "All Open Cases Entered by Date", true, false, false, true},
        {"BestOffers", "Summary of Best Offers by Reinsurer", false, true, false, false},
        {"BestOffersBetween", "Summary of Best Offers by Reinsurer and Date", true, true, false, false},
        {"QueuedAndPending", "Queued and Pending Cases", false, false, false, true},
        {"ResponseCheck", "Response Check by Contact(s)", false, false, true, true},
        {"ReplyTime", "Average Reply Time by Reinsurer", false, true, false, true},
    };
    return choices;
}

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    using shared::MakeControl;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kTitle);
    setFixedSize(shared::Twips(8880), shared::Twips(6000));

    Label5 = MakeControl<QLabel>(this, QStringLiteral("Label5"), {240, 180, 4800, 360}, kTitle);
    QFont heading = Label5->font();
    heading.setBold(true);
    heading.setUnderline(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    Label5->setFont(heading);

    // The option buttons come first in the tab order and make one group.
    int top = 720;
    for (const ReportChoice& choice : ReportChoices()) {
        auto* option = MakeControl<QRadioButton>(this, QStringLiteral("rptopt") + choice.name, {360, top, 4920, 330},
                                                 choice.caption);
        option->setEnabled(choice.selectable);
        // The captured reference points into the static table, not into a copy of the row.
        connect(option, &QRadioButton::clicked, this, [this, &choice] { rptopt_Click(choice); });
        rptopt << option;
        top += 360;
    }

    Label7 = MakeControl<QLabel>(this, QStringLiteral("Label7"), {5520, 720, 3000, 255}, QStringLiteral("Reinsurer:"));
    cmbReinsurers = MakeControl<QComboBox>(this, QStringLiteral("cmbReinsurers"), {5520, 990, 3120, 330});
    Label8 = MakeControl<QLabel>(this, QStringLiteral("Label8"), {5520, 1560, 3000, 255}, QStringLiteral("Date:"));
    txtStartDate = MakeControl<QLineEdit>(this, QStringLiteral("txtStartDate"), {5520, 1830, 1320, 330});
    Label1 = MakeControl<QLabel>(this, QStringLiteral("Label1"), {6900, 1860, 420, 255}, QStringLiteral("and"));
    txtEndDate = MakeControl<QLineEdit>(this, QStringLiteral("txtEndDate"), {7320, 1830, 1320, 330});
    Label2 = MakeControl<QLabel>(this, QStringLiteral("Label2"), {5520, 2400, 3000, 255}, QStringLiteral("Ceding Contact:"));
    cmbCedingContacts = MakeControl<QComboBox>(this, QStringLiteral("cmbCedingContacts"), {5520, 2670, 3120, 330});
    shared::CaptionFor(Label7, cmbReinsurers);
    shared::CaptionFor(Label8, txtStartDate);
    // "and" only joins the range's two dates: it is no name for the second.
    txtEndDate->setAccessibleName(QStringLiteral("To"));
    shared::CaptionFor(Label2, cmbCedingContacts);
    cmdRunReport = MakeControl<QPushButton>(this, QStringLiteral("cmdRunReport"), {5520, 4560, 3120, 450},
                                            QStringLiteral("Run Selected Report"));
    cmdCancel = MakeControl<QPushButton>(this, QStringLiteral("cmdCancel"), {5520, 5160, 3120, 450}, QStringLiteral("Exit"));

    // The chain begins at the first option button and continues through the filters to the two
    // buttons.
    QWidget* previous = rptopt.first();
    for (QWidget* next : std::initializer_list<QWidget*>{cmbReinsurers, txtStartDate, txtEndDate, cmbCedingContacts,
                                                        cmdRunReport, cmdCancel}) {
        setTabOrder(previous, next);
        previous = next;
    }

    connect(cmdRunReport, &QPushButton::clicked, this, &frmMain::cmdRunReport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMain::cmdCancel_Click);
    // cmdCancel_Click calls this last, after the windows have been closed.
    quitAction_ = [] { QCoreApplication::quit(); };
}

frmMain::~frmMain() = default;

void frmMain::Form_Load() {
    mblnQuit = false;
    // Stored for every later run, since each run opens its own connection from this string.
    connectionString_ = shared::GetConnectionString(shared::ProgramFolder());
    db::Connection connection;
    try {
        openConnection(connection, connectionString_);
        dialect_ = connection.dialect();
    } catch (const db::OpenFailureToTell& e) {
        // The reason is the user's to correct: a mistyped key or value, a refused TLS connection.
        tell(kNoDatabase + QStringLiteral("\r\n\r\n") + e.description());
        cmdCancel_Click();
        return;
    } catch (const Error&) {
        const QString unreadable = shared::ConfigFileUnreadable(shared::ProgramFolder());
        tell(unreadable.isEmpty() ? kNoDatabase : kNoDatabase + QStringLiteral("\r\n\r\n") + unreadable);
        cmdCancel_Click();
        return;
    }

    // The default range runs from one calendar month ago to today; for example, a today of
    // 03/31/2027 gives 02/28/2027 to 03/31/2027.
    const QDate today = os::Today();
    txtStartDate->setText(DateBoxText(MonthBefore(today)));
    txtEndDate->setText(DateBoxText(today));

    // A list that cannot be read stays empty; the chooser is still usable for the other reports.
    const ChooserLists lists = LoadChooserLists(connection);
    cmbReinsurers->addItems(lists.reinsurers);
    cmbCedingContacts->addItems(lists.cedingContacts);
    if (lists.failure) tell(*lists.failure);
    // No entry is chosen, so currentText stays "" until the user picks one, and PrepareRun is
    // given that empty text.
    cmbReinsurers->setCurrentIndex(-1);
    cmbCedingContacts->setCurrentIndex(-1);
    connection.close();
}

// The first control in the tab order takes the focus, and with it the selection, once shown.
void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent also fires when the window is shown again, so focus and selection are set only the
    // first time.
    if (shown_) return;
    shown_ = true;
    rptopt.first()->setFocus();
    rptopt.first()->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called directly to set which
    // controls are enabled.
    rptopt_Click(ReportChoices().first());
}

void frmMain::rptopt_Click(const ReportChoice& choice) {
    choice.dateRange ? EnableDateRange() : DisableDateRange();
    choice.reinsurer ? EnableReinsurerList() : DisableReinsurerList();
    choice.cedingContact ? EnableContactList() : DisableContactList();
}

void frmMain::EnableDateRange() {
    txtStartDate->setEnabled(true);
    txtEndDate->setEnabled(true);
}
void frmMain::DisableDateRange() {
    txtStartDate->setEnabled(false);
    txtEndDate->setEnabled(false);
}
void frmMain::EnableReinsurerList() { cmbReinsurers->setEnabled(true); }
void frmMain::DisableReinsurerList() { cmbReinsurers->setEnabled(false); }
void frmMain::EnableContactList() { cmbCedingContacts->setEnabled(true); }
void frmMain::DisableContactList() { cmbCedingContacts->setEnabled(false); }

// Looks through the window's children for the checked "rptopt" radio button and strips the
// six-letter prefix; for example, "rptoptReplyTime" gives "ReplyTime". With nothing checked it
// returns "", which PrepareRun reports as no report chosen.
QString frmMain::GetSelectedReport() const {
    for (const QObject* child : children()) {
        const auto* option = qobject_cast<const QRadioButton*>(child);
        if (option && option->objectName().startsWith(QLatin1String("rptopt")) && option->isChecked()) {
            return option->objectName().mid(6);
        }
    }
    return QString();
}

void frmMain::cmdRunReport_Click() {
    // The nested event loop in readReport can deliver another click while a run is under way;
    // running_ makes that click return at once.
    if (running_) return;
    // The button is off while the rows are read: a click meanwhile starts nothing. Turned off,
    // it hands the focus on to Exit; it takes the focus back, so that a key pressed again runs
    // the report again rather than ending the program.
    struct UnderWay {
        frmMain& window;
        shared::BusyCursor busy;
        const bool hadFocus;
        // The focus is recorded before the button is disabled, which is what moves the focus away
        // from it.
        explicit UnderWay(frmMain& w) : window(w), hadFocus(w.focusWidget() == w.cmdRunReport) {
            window.running_ = true;
            window.cmdRunReport->setEnabled(false);
        }
        ~UnderWay() { end(); }
        // This runs twice: once from done() and again from the destructor. The first call clears
        // running_, so the second one does not take the focus again.
        void end() {
            busy.restore();
            window.cmdRunReport->setEnabled(true);
            if (hadFocus && window.running_) window.cmdRunReport->setFocus(Qt::OtherFocusReason);
            window.running_ = false;
        }
    } underWay(*this);
    // Called before each message box so that the busy cursor is gone and the button is enabled
    // while the box is up.
    const auto done = [&] { underWay.end(); };
    try {
        // The fields are given in ReportFilters order: start, end, reinsurer, contact, dialect.
        // Disabled controls are read too; PrepareRun uses only the filters the report needs.
        const PreparedRun run = PrepareRun(GetSelectedReport(), {txtStartDate->text(), txtEndDate->text(),
                                                                 cmbReinsurers->currentText(),
                                                                 cmbCedingContacts->currentText(), dialect_});
        if (!run.message.isEmpty()) {
            done();
            tell(run.message);
            return;
        }
        // The template is loaded only after the filters pass; a run with a message returns above,
        // before this line.
        report_ = report::Report::fromTemplateFile(ReportTemplatePath(run.templateName));
        // Without comments from the run, the template keeps its own.
        if (run.comments) report_->setReportComments(*run.comments);

        report_->setDataSource(readReport(connectionString_, run.statement));

        shared::frmReport::Instance(shared::frmReport::Program::Reports)->ShowReport(report_);
        done();
    } catch (const Error& e) {
        done();
        tell(e.description());
    } catch (const std::exception& e) {
        done();
        tell(QString::fromLocal8Bit(e.what()));
    }
}

// Form_Load also calls this when the database cannot be opened, so the program ends before the
// chooser is ever used.
void frmMain::cmdCancel_Click() {
    mblnQuit = true;
    if (shared::frmReport* viewer = shared::frmReport::Current()) viewer->close();
    close();
    quitAction_();
}

}  // namespace vantrel::reports
