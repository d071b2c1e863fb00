#include <QApplication>

#include "admin/SingleInstance.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/palette/ReadablePalette.h"
#include "platform/prompt/QtPrompter.h"
#include "shared/ProgramFolder.h"

int main(int argc, char* argv[]) {
    using namespace vantrel;
    // The token the desktop gave this start, for the running copy should there be one.
    const QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
    QApplication app(argc, argv);
    // The desktop's colours, with every text kept readable on them.
    palette::KeepTextsReadable();
    QApplication::setApplicationName(QStringLiteral("VantrelConsoleAdmin"));
    shared::SetProgramTitle(admin::data::kProgramTitle);

    // Before anything else: a second copy brings the first to the front and ends, unconnected.
    admin::SingleInstance instance(QStringLiteral("VantrelConsoleAdmin"));
    if (!instance.acquire(activationToken)) return 0;

    prompt::QtPrompter prompter;
    prompt::install(&prompter);

    admin::frmAdminSettings window;
    QObject::connect(&instance, &admin::SingleInstance::raiseRequested, &window,
                     [&window](const QByteArray& token) { admin::BringForward(&window, token); });
    window.Form_Load();
    if (window.quitRequested()) return 0;
    window.show();
    const int result = QApplication::exec();
    admin::data::CloseDatabase();
    return result;
}
