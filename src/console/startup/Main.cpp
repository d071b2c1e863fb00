/*
 * The start menu window. Form_Load must run before show: it makes sure the config file exists and
 * opens the database, asking for a connection string until one works or the user gives up. It then
 * signs the user in and enables the buttons by access level, setting mblnQuit whenever start-up
 * should end. Each button shows one picture pair from ImgLstButtons: an odd index when
 * highlighted, the next even index when resting. The mouse or keyboard focus highlights a button,
 * and moving over the background rests them all. The buttons open the case window, run the reports
 * or admin program and wait for it, or end the process.
 */
#include "console/startup/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <cstdlib>
#include <new>

#include "console/cases/CaseMgt.h"
#include "console/data/Database.h"
#include "console/startup/PictureButton.h"
#include "console/startup/Startup.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"
#include "platform/os/ShellAndWait.h"
#include "platform/palette/Contrast.h"
#include "platform/prompt/Prompts.h"
#include "shared/ConfigAccess.h"
#include "shared/ConfigFile.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/ShowError.h"
#include "shared/UserNames.h"
#include "shared/Identify.h"

namespace vantrel::startup {

using shared::Twips;

namespace {


// Image list indexes: the highlighted picture of a button, then its resting one.
constexpr int kReportsHighlighted = 1;
constexpr int kCaseManagementHighlighted = 3;
constexpr int kAdminHighlighted = 5;
constexpr int kExitHighlighted = 7;

const QString kTitle = QStringLiteral("Vantrel");

// The menu's own fixed colours: a pale sky under the buttons, a dark band under the title.
const QColor kSkyTop(0xe9, 0xf1, 0xf9);
const QColor kSkyBottom(0xc4, 0xd8, 0xec);
const QColor kBand(0x1f, 0x3f, 0x66);

}  // namespace

// The command line is kept for AuthenticateUser, which passes it to sign-in.
Main::Main(QWidget* parent) : QWidget(parent), commandLine_(shared::CommandLineText()) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(kTitle);
    setFixedSize(Twips(9000), Twips(8400));
    setMouseTracking(true);

    // Index 0 stays empty, so indexes 1 to 8 match the constants above: each highlighted picture
    // is followed by its resting one.
    ImgLstButtons.resize(9);
    const char* files[] = {nullptr,     "reports_hi", "reports", "casemgt_hi", "casemgt",
                           "admin_hi",  "admin",      "exit_hi", "exit"};
    // A picture missing from the resources loads as a null pixmap rather than failing.
    for (int i = 1; i <= 8; ++i) ImgLstButtons[i] = QPixmap(QStringLiteral(":/buttons/%1.png").arg(QLatin1String(files[i])));

    picCaseManagement = shared::MakeControl<PictureButton>(this, QStringLiteral("picCaseManagement"), {2520, 2760, 3915, 675});
    picReports = shared::MakeControl<PictureButton>(this, QStringLiteral("picReports"), {2520, 3960, 3915, 675});
    picAdmin = shared::MakeControl<PictureButton>(this, QStringLiteral("picAdmin"), {2520, 5160, 3915, 675});
    picExit = shared::MakeControl<PictureButton>(this, QStringLiteral("picExit"), {8040, 7440, 795, 675});
    picCaseManagement->setAccessibleName(QStringLiteral("Case Management"));
    picReports->setAccessibleName(QStringLiteral("Reports"));
    picAdmin->setAccessibleName(QStringLiteral("Administration"));
    picExit->setAccessibleName(QStringLiteral("Exit"));
    setTabOrder(picCaseManagement, picReports);
    setTabOrder(picReports, picAdmin);
    setTabOrder(picAdmin, picExit);
    for (PictureButton* b : {picCaseManagement, picReports, picAdmin, picExit}) {
        // Every button starts on its resting picture.
        setResting(b);
        // The focus frame stands on the fixed sky, whatever the desktop's text colour.
        QPalette onSky = b->palette();
        onSky.setColor(QPalette::WindowText, palette::TextColourOn(kSkyBottom));
        b->setPalette(onSky);
        connect(b, &PictureButton::mouseMoved, this, [this, b] { highlight(b); });
        // The button with the keyboard focus lights up as the one under the mouse does.
        connect(b, &PictureButton::focusChanged, this, [this, b](bool focused) {
            if (focused) {
                highlight(b);
            } else {
                setResting(b);
            }
        });
    }
    connect(picCaseManagement, &PictureButton::clicked, this, &Main::picCaseManagement_Click);
    connect(picReports, &PictureButton::clicked, this, &Main::picReports_Click);
    connect(picAdmin, &PictureButton::clicked, this, &Main::picAdmin_Click);
    connect(picExit, &PictureButton::clicked, this, &Main::picExit_Click);

    // Exit ends the process at once with status 0, so main's code after the event loop does not
    // run for it.
    exitAction_ = [] { std::exit(0); };
}

Main::~Main() {
    // A button losing the focus as it goes would light up from pictures already gone.
    for (PictureButton* b : {picCaseManagement, picReports, picAdmin, picExit}) disconnect(b, nullptr, this, nullptr);
}

void Main::Form_Load() {
    try {
        // Cleared first, so only a failure in this load leaves the flag set.
        mblnQuit = false;
        setWindowTitle(kTitle);
        // A file this user may not read is not replaced: its reason is told at the prompt below.
        if (shared::ConfigFileUnreadable(shared::ProgramFolder()).isEmpty()) shared::EnsureConfigFile();
        // Closed first, so the loop below always opens a fresh connection.
        data::dbConn().close();
        QString s = shared::GetConnectionString();
        // Each failed open asks again, starting from the last string tried. An empty answer ends
        // start-up. Any other answer is saved before the next attempt.
        while (!data::EnsureConnectionOpen()) {
            s = shared::AskConnectionString(s, kTitle);
            if (s.isEmpty()) {
                mblnQuit = true;
                return;
            }
            shared::SaveConnectionString(s);
        }

        // A failed sign-in closes the connection. A user who cancelled sees no message.
        if (!AuthenticateUser()) {
            mblnQuit = true;
            data::dbConn().close();
            if (!mblnLoginCancelled) prompt::MsgBox(kNoAccessMessage, kTitle, prompt::Icon::Critical);
            return;
        }

        // Level 1 gets all three buttons, and levels 2 to 4 get all but administration; level 3,
        // for example, gets case management and reports. Any other level is refused as having no
        // access.
        const QString level = QString::number(data::CurrentUser().AccessLevel).trimmed();
        if (level == QLatin1String("1")) {
            picCaseManagement->setEnabled(true);
            picReports->setEnabled(true);
            picAdmin->setEnabled(true);
        } else if (level == QLatin1String("2") || level == QLatin1String("3") || level == QLatin1String("4")) {
            picCaseManagement->setEnabled(true);
            picReports->setEnabled(true);
            picAdmin->setEnabled(false);
        } else {
            prompt::MsgBox(kNoAccessMessage, kTitle, prompt::Icon::Critical);
            mblnQuit = true;
            data::dbConn().close();
            return;
        }
        // Resets every picture once the enabled states are final.
        for (PictureButton* b : {picCaseManagement, picReports, picAdmin, picExit}) setResting(b);
    } catch (const Error& e) {
        // Every failure caught here sets mblnQuit, so main returns 0 without showing the menu.
        shared::ShowError(kLoadErrorContext, e);
        mblnQuit = true;
    } catch (const std::bad_alloc&) {
        shared::ShowError(kLoadErrorContext, error_number::kOutOfMemory, QStringLiteral("Out of memory"));
        mblnQuit = true;
    } catch (const std::exception& e) {
        // A failure of a library underneath ends start-up as the program's own errors do.
        shared::ShowError(kLoadErrorContext, Error::kGenericFailure, QString::fromLocal8Bit(e.what()));
        mblnQuit = true;
    }
}

bool Main::AuthenticateUser() {
    // Sign-in starts from the user's current name and the command line. Fill returns false when
    // nobody was found, and the cancelled flag lets Form_Load stay silent.
    data::User& user = data::CurrentUser();
    const shared::Identification who =
        shared::IdentifyUser(data::dbConn(), user.UserName, commandLine_, this, /*emptyNameEnds=*/false);
    mblnLoginCancelled = who.cancelled;
    return user.Fill(who.user);
}

// Maps the button to its highlighted index and shows the next one. For picAdmin, that is 5, so
// picture 6 is shown.
void Main::setResting(PictureButton* button) {
    const int highlighted = button == picReports           ? kReportsHighlighted
                            : button == picCaseManagement ? kCaseManagementHighlighted
                            : button == picAdmin          ? kAdminHighlighted
                                                          : kExitHighlighted;
    button->setImage(highlighted + 1, ImgLstButtons.at(highlighted + 1));
}

void Main::highlight(PictureButton* button) {
    // A disabled button, or one already on an odd (highlighted) picture, is left as it is. Resting
    // picture 4 becomes 3.
    if (!button->isEnabled() || button->imageIndex() % 2 == 1) return;
    const int highlighted = button->imageIndex() - 1;
    button->setImage(highlighted, ImgLstButtons.at(highlighted));
}

// Moving over the window's own background rests any highlighted button. Moves over a button arrive
// through its mouseMoved signal instead.
void Main::Form_MouseMove() {
    for (PictureButton* b : {picCaseManagement, picReports, picAdmin, picExit}) {
        if (b->imageIndex() % 2 == 1) setResting(b);
    }
}

void Main::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    Form_MouseMove();
}

void Main::picCaseManagement_Click() {
    // The wait cursor covers the time the case window takes to be made and shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cases::CaseMgt& window = cases::CaseMgt::instance();
    // Connected only once, on the first click, so one close of the case window shows the menu
    // once.
    if (!caseWindowMade_) {
        connect(&window, &cases::CaseMgt::closed, this, [this] { show(); });
        caseWindowMade_ = true;
    }
    window.show();
    QApplication::restoreOverrideCursor();
    setResting(picCaseManagement);
    hide();
}

int Main::ShellAndWait(const QString& program, const QStringList& arguments) {
    return os::ShellAndWait(program, arguments);
}

// Hides the menu and blocks until the reports program exits. Its return value is not used.
void Main::picReports_Click() {
    hide();
    ShellAndWait(QDir(shared::ProgramFolder()).filePath(QStringLiteral("VantrelConsoleReports")), {});
    show();
    activateWindow();
}

void Main::picAdmin_Click() {
    hide();
    // The name travels in double quotes as one argument, so the started program reads it back whole.
    ShellAndWait(QDir(shared::ProgramFolder()).filePath(QStringLiteral("VantrelConsoleAdmin")),
                 {QStringLiteral("/u"), QLatin1Char('"') + data::CurrentUser().UserName + QLatin1Char('"')});
    show();
    activateWindow();
}

void Main::picExit_Click() { exitAction_(); }

void Main::closeEvent(QCloseEvent* event) {
    if (data::dbConn().state() == 1) data::dbConn().close();
    QWidget::closeEvent(event);
}

// The menu's own background: a band with the product name above the buttons.
void Main::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    // A vertical gradient over the full height, with the title band painted on top of it.
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, kSkyTop);
    sky.setColorAt(1, kSkyBottom);
    p.fillRect(rect(), sky);
    p.fillRect(QRect(0, 0, width(), Twips(2280)), kBand);
    p.setPen(palette::TextColourOn(kBand));
    QFont f = font();
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    // The title is centred in a strip inside the band.
    p.drawText(QRect(0, Twips(240), width(), Twips(1080)), Qt::AlignCenter, kTitle);
}

}  // namespace vantrel::startup
