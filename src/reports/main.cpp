#include <QApplication>

#include "platform/palette/ReadablePalette.h"
#include "platform/prompt/QtPrompter.h"
#include "reports/frmMain.h"
#include "shared/ProgramFolder.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The desktop's colours, with every text kept readable on them.
    vantrel::palette::KeepTextsReadable();
    QApplication::setApplicationName(QStringLiteral("Vantrel Console Reports"));
    vantrel::shared::SetProgramTitle(QStringLiteral("Vantrel Console Reports"));
    vantrel::prompt::QtPrompter prompter;
    vantrel::prompt::install(&prompter);

    // The program takes no arguments; it ends when its last window closes or on Exit.
    vantrel::reports::frmMain chooser;
    chooser.Form_Load();
    if (chooser.quitRequested()) return 0;
    chooser.show();
    return QApplication::exec();
}
