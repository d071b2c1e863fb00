#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "console/data/Database.h"
#include "console/startup/Main.h"
#include "console/startup/Startup.h"
#include "console/data/User.h"
#include "platform/db/Connection.h"
#include "platform/os/LogonName.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

constexpr int kPrograms = 4;
constexpr int kRounds = 50;

// Starts the programs on the folder's config.xml, lets them all go at once and returns what
// each printed, with its exit code.
QStringList startAtOnce(const QString& folder) {
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < kPrograms; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(VANTREL_STARTUP_CHILD), {folder});
        programs.push_back(std::move(p));
    }
    for (auto& p : programs) {
        while (!p->canReadLine() && p->state() != QProcess::NotRunning) p->waitForReadyRead(10000);
        p->readLine();
    }
    // Written out now: QProcess would otherwise send each line only once it waits on that program.
    for (auto& p : programs) p->write("go\n");
    for (auto& p : programs) p->waitForBytesWritten(10000);
    QStringList results;
    for (auto& p : programs) {
        p->waitForFinished(60000);
        results << QStringLiteral("%1 %2").arg(QString::number(p->exitCode()), QString::fromLocal8Bit(p->readAll()).trimmed());
    }
    return results;
}

}  // namespace

class TestConsoleStartupOpen : public QObject {
    Q_OBJECT
private slots:
    // Several programs started at once on a database that has never been opened: each one
    // opens, and the missing setting is inserted once whoever comes first.
    void simultaneousFirstStarts_data() { test::AddEngineRows(); }
    void simultaneousFirstStarts() {
        QFETCH(QString, engine);
        // Each round below points the program at a folder of its own.
        test::ProgramDatabase t(engine);
        t.connection().close();
        const QString delivered = QDir(t.folder()).filePath(QStringLiteral("Database/Vantrel.db"));
        QTemporaryDir rounds;
        const QStringList opened(kPrograms, QStringLiteral("0 opened, login screen on"));
        for (int round = 0; round < kRounds; ++round) {
            const QString folder = QDir(rounds.path()).filePath(QString::number(round));
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/Database")));
            shared::SetProgramFolder(folder);
            shared::EnsureConfigFile();
            if (engine == QLatin1String("sqlite")) {
                // The file as delivered: never opened by a program, still in its single-file form.
                QVERIFY(QFile::copy(delivered, folder + QStringLiteral("/Database/Vantrel.db")));
            } else {
                shared::SaveConnectionString(t.connectionString());
                t.connection().open(t.connectionString(), t.folder());
                t.connection().execute("DELETE FROM ConfigInfo WHERE ConfigKey = 'LoginScreenEnabled'");
                t.connection().close();
            }
            const QStringList results = startAtOnce(folder);
            QVERIFY2(results == opened, qPrintable(QStringLiteral("round %1: %2").arg(QString::number(round), results.join(" | "))));
            db::Connection check;
            check.open(shared::GetConnectionString(), folder);
            QCOMPARE(check.query("SELECT LongValue FROM ConfigInfo WHERE ConfigKey = 'LoginScreenEnabled'").recordCount(), 1);
        }
    }

    // Start-up given a file that is not one of this system's databases names it and what is wrong,
    // then asks for a connection string again, as for any string that does not work; the file stays
    // as it was.
    void foreignDatabaseBringsThePromptBack() {
        dbsetup::Options options = test::TestDatabase::sampleOptions();
        options.adminUser = os::LogonUserName();
        test::ProgramDatabase t(QStringLiteral("sqlite"), test::ProgramDatabase::Config::Delivered, options);
        const QString foreign = QDir(t.folder()).filePath(QStringLiteral("Database/Other.db"));
        {
            QFile f(foreign);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString foreignString = QStringLiteral("Provider=SQLite; Data Source=Database/Other.db;");
        shared::SaveConnectionString(foreignString);
        data::CurrentUser() = data::User();
        prompt::ScriptedPrompter script;
        script.answer(prompt::Answer::Ok).type(t.connectionString());
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 2);
        QCOMPARE(script.seen().at(0).text,
                 QStringLiteral("The file %1 is not a Vantrel database: it is empty.").arg(foreign));
        QCOMPARE(script.seen().at(0).icon, prompt::Icon::Critical);
        QCOMPARE(script.seen().at(1).text, startup::ConnectionPromptText());
        QCOMPARE(script.seen().at(1).defaultText, foreignString);
        QVERIFY(!menu.quitRequested());
        QCOMPARE(data::dbConn().state(), 1);
        QCOMPARE(QFileInfo(foreign).size(), 0);
    }
};

QTEST_MAIN(TestConsoleStartupOpen)
#include "tst_console_startup_open.moc"
