#pragma once

#include <QString>

#include "admin/frmAdminSettings.h"
#include "console/startup/Main.h"
#include "platform/os/Printers.h"
#include "reports/frmMain.h"

namespace vantrel::test {

// Starts one of the three programs' windows as its start-up does ("console", "admin" or
// "reports"), with the prompts the test has scoped; whether it then asked to end.
inline bool StartProgram(const QString& program) {
    bool quit = false;
    if (program == QLatin1String("console")) {
        startup::Main menu;
        menu.Form_Load();
        quit = menu.quitRequested();
    } else if (program == QLatin1String("admin")) {
        os::PdfFilePrinters noPrinter{QString()};
        os::ScopedPrinters printers{noPrinter};
        admin::frmAdminSettings window;
        window.setCommandLine(QString());
        window.Form_Load();
        quit = window.quitRequested();
    } else if (program == QLatin1String("reports")) {
        reports::frmMain window;
        window.setQuitAction([&] { quit = true; });
        window.Form_Load();
    }
    return quit;
}

}  // namespace vantrel::test
