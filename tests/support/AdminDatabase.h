#pragma once

#include <QFile>
#include <QStringList>
#include <QtTest>
#include <memory>

#include "admin/frmAdminSettings.h"
#include "platform/os/LogonName.h"
#include "platform/os/Printers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "support/ProgramDatabase.h"

namespace vantrel::test {

// A database of the engine whose administrator is the logon user, with the program folder on it,
// and no printer unless a test installs one.
class AdminDatabase {
public:
    explicit AdminDatabase(const QString& engine, bool sampleData = true)
        : db_(std::make_unique<ProgramDatabase>(engine, ProgramDatabase::Config::NamesTheDatabase,
                                                LogonAdministrator(sampleData))) {}

    // The delivered rows and (unless asked otherwise) the sample data, administered by the logon user.
    static dbsetup::Options LogonAdministrator(bool sampleData = true) {
        dbsetup::Options options = TestDatabase::sampleOptions();
        options.adminUser = os::LogonUserName();
        options.sampleData = sampleData;
        return options;
    }
    ProgramDatabase& db() { return *db_; }
    db::Connection& connection() { return db_->connection(); }

    // The settings window with every tab, started as the program starts it.
    std::unique_ptr<admin::frmAdminSettings> start() {
        auto window = std::make_unique<admin::frmAdminSettings>();
        window->setCommandLine(QString());
        window->Form_Load();
        return window;
    }

    // Every ConfigInfo row as "key=text/long" ("null" for an empty value), in the order added.
    QStringList configRows() {
        QStringList rows;
        for (db::Recordset rs = connection().query("SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo ORDER BY ConfigInfoID");
             !rs.eof(); rs.moveNext()) {
            rows << QStringLiteral("%1=%2/%3").arg(rs.value(0).toString(),
                                                   rs.value(1).isNull() ? QStringLiteral("null") : rs.value(1).toString(),
                                                   rs.value(2).isNull() ? QStringLiteral("null") : QString::number(rs.value(2).toLongLong()));
        }
        return rows;
    }
    // The rows of one key.
    QStringList configRows(const QString& key) {
        QStringList rows;
        for (const QString& row : configRows()) {
            if (row.startsWith(key + QLatin1Char('='))) rows << row;
        }
        return rows;
    }

private:
    std::unique_ptr<ProgramDatabase> db_;
    os::PdfFilePrinters noPrinter_{QString()};
    os::ScopedPrinters printers_{noPrinter_};
};

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace vantrel::test
