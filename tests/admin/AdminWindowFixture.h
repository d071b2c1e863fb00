#pragma once

#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <memory>

#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/os/LogonName.h"
#include "platform/os/Printers.h"
#include "shared/ComboClick.h"
#include "support/Controls.h"
#include "support/ProgramDatabase.h"

namespace vantrel::test {

// The settings window with its registered tabs, started by the logon user as administrator on a
// sample database of the engine; the prompts go to the test's script.
class AdminWindowFixture {
public:
    explicit AdminWindowFixture(const QString& engine) {
        dbsetup::Options options = TestDatabase::sampleOptions();
        options.adminUser = os::LogonUserName();
        db = std::make_unique<ProgramDatabase>(engine, ProgramDatabase::Config::NamesTheDatabase, options);
        ReplaceSetting(db->connection(), "LoginScreenEnabled", "LongValue", 0);
    }
    ~AdminWindowFixture() {
        window.reset();
        db.reset();
    }
    // Start-up; false when the window was refused.
    bool start() {
        window = std::make_unique<admin::frmAdminSettings>();
        window->setCommandLine(QString());
        window->Form_Load();
        return !window->quitRequested();
    }
    template <typename T>
    T* c(const char* name) const {
        return Control<T>(*window, QLatin1String(name));
    }
    QStringList items(const char* combo) const {
        QStringList texts;
        auto* list = c<QComboBox>(combo);
        for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
        return texts;
    }
    // Chooses the row showing that text, as a user would.
    void choose(const char* combo, const QString& text) const {
        auto* list = c<QComboBox>(combo);
        const int index = list->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        shared::SelectComboIndex(list, index);
    }
    void demoteUser() {
        db->connection().execute("UPDATE CedingContact SET AccessLevel = 2 WHERE Username = ?", {os::LogonUserName()});
    }
    // Closed boxes wear the desktop's button-face colour, open ones its window colour.
    static bool paintedOpen(const QWidget* box) {
        const QPalette desktop = QApplication::palette(box);
        const QColor base = box->palette().color(QPalette::Active, QPalette::Base);
        if (base == desktop.color(QPalette::Active, QPalette::Base)) return true;
        if (base != desktop.color(QPalette::Active, QPalette::Button)) qWarning("box in neither colour: %s", qPrintable(base.name()));
        return false;
    }
    CaseFixture& rows() { return db->rows; }

    std::unique_ptr<ProgramDatabase> db;
    std::unique_ptr<admin::frmAdminSettings> window;

private:
    os::PdfFilePrinters noPrinter_{QString()};
    os::ScopedPrinters printers_{noPrinter_};
};

}  // namespace vantrel::test
