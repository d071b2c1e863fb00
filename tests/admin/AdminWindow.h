#pragma once

#include <QStringList>
#include <QtTest>
#include <memory>

#include "admin/frmAdminSettings.h"
#include "platform/os/LogonName.h"
#include "platform/os/Printers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "support/CaseFixture.h"
#include "support/ProgramDatabase.h"

namespace vantrel::test {

// The real settings window, started on a fresh database of the engine by its administrator (the
// logon user), with the given tabs; its prompts are answered by the script.
class AdminWindow {
public:
    static dbsetup::Options options() {
        dbsetup::Options o = TestDatabase::sampleOptions();
        o.adminUser = os::LogonUserName();
        return o;
    }

    explicit AdminWindow(const QString& engine, const QVector<admin::TabFactory>& tabs = admin::RegisteredTabs())
        : db(engine, ProgramDatabase::Config::NamesTheDatabase, options()) {
        ReplaceSetting(db.connection(), "LoginScreenEnabled", "LongValue", 0);
        window = std::make_unique<admin::frmAdminSettings>(tabs);
        window->setCommandLine(QString());
        window->Form_Load();
        started = !window->quitRequested() && script.seen().isEmpty();
    }

    // Answers the next n message boxes with OK.
    void ok(int n = 1) {
        for (int i = 0; i < n; ++i) script.answer(prompt::Answer::Ok);
    }
    // The messages shown since the last call; every prompt was expected and answered.
    QStringList said() {
        const QStringList all = script.messages();
        const QStringList since = all.mid(shown_);
        shown_ = static_cast<int>(all.size());
        if (!script.unexpected().isEmpty()) qWarning() << script.unexpected();
        return script.unexpected().isEmpty() && script.pending() == 0 ? since : QStringList{QStringLiteral("(script out of step)")} + since;
    }
    // The values of one row, as text joined by "|" ("null" for an empty value).
    QString row(const QString& sql, const QVariantList& params = {}) {
        db::Recordset rs = db.connection().query(sql, params);
        if (rs.isEmpty()) return QStringLiteral("(none)");
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f) cells << (rs.value(f).isNull() ? QStringLiteral("null") : rs.value(f).toString());
        return cells.join(u'|');
    }
    QStringList column(const QString& sql, const QVariantList& params = {}) { return ColumnValues(db.connection().query(sql, params), 0); }
    // The signed-in administrator's level taken away (or given back), as the next look-up finds it.
    void setOwnLevel(int level) {
        db.connection().execute("UPDATE CedingContact SET AccessLevel = ? WHERE Username = ?", {level, os::LogonUserName()});
        window->CurrentUser().RefreshUserInfo(db.connection());
    }

    os::PdfFilePrinters noPrinter{QString()};
    os::ScopedPrinters printers{noPrinter};
    ProgramDatabase db;
    prompt::ScriptedPrompter script;
    prompt::ScopedPrompter scope{script};
    std::unique_ptr<admin::frmAdminSettings> window;
    bool started = false;

private:
    int shown_ = 0;
};

// Makes updates of one row of a table fail, so that a change of several rows fails midway.
inline void FailUpdateOfRow(TestDatabase& t, const QString& table, const QString& keyColumn, qint64 key) {
    auto& c = t.connection();
    const QString name = QStringLiteral("fail_%1_%2").arg(table).arg(key).toLower();
    if (c.dialect() == db::Dialect::SQLite) {
        c.executeRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 WHEN OLD.%3 = %4 BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                         .arg(name, table, keyColumn)
                         .arg(key));
    } else {
        c.executeRaw(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF OLD.%2 = %3 THEN RAISE EXCEPTION "
                                    "'forced failure'; END IF; RETURN NEW; END; $$ LANGUAGE plpgsql")
                         .arg(name, keyColumn)
                         .arg(key));
        c.executeRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, table));
    }
}

}  // namespace vantrel::test
