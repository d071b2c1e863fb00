/*
 * Starts the desktop program: it sets the palette and names and installs the prompter every
 * message goes through. It then runs the menu's start-up and either ends at once or shows the menu
 * until the event loop finishes.
 */
#include <QApplication>

#include "console/data/Database.h"
#include "console/startup/Main.h"
#include "platform/palette/ReadablePalette.h"
#include "platform/prompt/QtPrompter.h"
#include "shared/ProgramFolder.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The desktop's colours, with every text kept readable on them.
    vantrel::palette::KeepTextsReadable();
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    vantrel::shared::SetProgramTitle(QStringLiteral("Vantrel"));
    vantrel::prompt::QtPrompter prompter;
    // The prompter lives on main's stack, so it outlasts every window and prompt.
    vantrel::prompt::install(&prompter);

    vantrel::startup::Main menu;
    menu.Form_Load();
    if (menu.quitRequested()) return 0;
    menu.show();
    const int result = QApplication::exec();
    // Reached only when the event loop returns, not when something calls std::exit.
    vantrel::data::dbConn().close();
    return result;
}
