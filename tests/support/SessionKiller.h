#pragma once

#include <QStringList>
#include <QThread>
#include <QVariantList>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/prompt/Prompts.h"

namespace vantrel::test {

// Ends the program's PostgreSQL session at its N-th statement, as an administrator or a failover
// ends it while the user works: installed on the program's connection, it counts the statements the
// program sends and, just before the N-th goes, ends the program's session from the test's own
// connection (pg_terminate_backend) and waits until the server process has gone, so the statement
// then meets the ended session. N = 0 ends nothing: it only counts, to learn a command's statements.
// The program's session is the one other session on the test's database.
class SessionKiller final : public db::StatementObserver {
public:
    SessionKiller(db::Connection& program, db::Connection& killer, int at = 0)
        : program_(program), killer_(killer), at_(at) {
        program_.setObserver(this);
    }
    ~SessionKiller() override { program_.setObserver(nullptr); }
    SessionKiller(const SessionKiller&) = delete;
    SessionKiller& operator=(const SessionKiller&) = delete;

    void sent(const QString& sql, const QVariantList&, bool) override {
        statements_ << sql;
        inside_ << program_.inTransaction();
        if (statements_.size() == at_) endSession();
    }

    // The statements sent since it was installed (a statement sent again on a new session counts
    // twice), and for each whether it ran inside a transaction (a BEGIN and a COMMIT do not).
    qsizetype count() const { return statements_.size(); }
    const QStringList& statements() const { return statements_; }
    bool insideTransaction(int n) const { return inside_.value(n - 1); }
    // Whether the session was ended, and why not when it could not be.
    bool ended() const { return ended_; }
    const QString& failure() const { return failure_; }
    // The statement the session was ended before.
    QString endedBefore() const { return statements_.value(at_ - 1); }

private:
    void endSession() {
        try {
            const db::Recordset sessions = killer_.query(
                QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                               "pg_backend_pid() AND backend_type = 'client backend'"));
            if (sessions.recordCount() != 1) {
                failure_ = QStringLiteral("%1 sessions on the database besides the test's").arg(sessions.recordCount());
                return;
            }
            const QVariant pid = sessions.value(0);
            killer_.query(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
            // Gone: its last words and the end of the stream are on the program's socket.
            for (int i = 0; i < 1000; ++i) {
                if (killer_.query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid}).isEmpty()) {
                    ended_ = true;
                    return;
                }
                QThread::msleep(5);
            }
            failure_ = QStringLiteral("the session did not end");
        } catch (const db::DbError& e) {
            failure_ = e.description();
        }
    }

    db::Connection& program_;
    db::Connection& killer_;
    int at_;
    QStringList statements_;
    QList<bool> inside_;
    bool ended_ = false;
    QString failure_;
};

// What a user could read of the client library or the driver in a box: none of it may show.
inline const QStringList kDriverWords = {QStringLiteral("FATAL"), QStringLiteral("3709"),
                                         QStringLiteral("Operation is not allowed"),
                                         QStringLiteral("terminating connection"), QStringLiteral("server closed")};

// How the prompts of a command that met an ended session read: the lost connection told at most
// once in all of them, in plain words, and no driver words anywhere. "" when they read well, else
// what is wrong with them.
inline QString LostConnectionTold(const QVector<prompt::Prompt>& prompts, int* told = nullptr) {
    int lost = 0;
    QStringList wrong;
    for (const prompt::Prompt& p : prompts) {
        lost += static_cast<int>(p.text.count(db::kConnectionLostText));
        for (const QString& words : kDriverWords) {
            if (p.text.contains(words)) wrong << QStringLiteral("driver words \"%1\" in \"%2\"").arg(words, p.text);
        }
    }
    if (lost > 1) wrong << QStringLiteral("the lost connection told %1 times").arg(lost);
    if (told) *told = lost;
    return wrong.join(QStringLiteral(" / "));
}

// The rows of the tables, one line a row in key order, with what differs from run to run masked:
// times (now), generated documents, GUIDs and password hashes (they carry the time or a random
// part); and the columns named in keys, for rows written again after a try that was rolled back
// had used up keys.
inline QStringList StoredRows(db::Connection& c, const QStringList& tables, const QStringList& keys = {}) {
    QStringList lines;
    for (const QString& table : tables) {
        db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
        const QStringList names = rs.fieldNames();
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int f = 0; f < rs.fieldCount(); ++f) {
                const QVariant v = rs.value(f);
                const QString name = names.value(f).toLower();
                const bool generated = name.endsWith(QLatin1String("xml")) || name.contains(QLatin1String("guid")) ||
                                       name.contains(QLatin1String("hash"));
                if (v.isNull()) cells << QStringLiteral("null");
                else if (keys.contains(name)) cells << QStringLiteral("(key)");
                else if (v.metaType().id() == QMetaType::QDateTime) cells << QStringLiteral("(time)");
                else if (generated) cells << QStringLiteral("(generated)");
                else cells << v.toString();
            }
            lines << table + u':' + cells.join(u'|');
        }
    }
    return lines;
}

// The names of the generated key columns of the database, lower-case.
inline QStringList GeneratedKeys(db::Connection& c) {
    QStringList keys;
    for (db::Recordset rs = c.query(QStringLiteral("SELECT DISTINCT lower(column_name) FROM information_schema.columns "
                                                   "WHERE table_schema = 'public' AND is_identity = 'YES'"));
         !rs.eof(); rs.moveNext()) {
        keys << rs.value(0).toString();
    }
    return keys;
}

// The lines of one list that the other lacks, to name what differs.
inline QString RowDifference(const QStringList& expected, const QStringList& actual) {
    QStringList lines;
    for (const QString& l : expected) {
        if (!actual.contains(l)) lines << QStringLiteral("- ") + l;
    }
    for (const QString& l : actual) {
        if (!expected.contains(l)) lines << QStringLiteral("+ ") + l;
    }
    return lines.join(u'\n');
}

}  // namespace vantrel::test
