#pragma once

#include <QString>
#include <QVariantList>
#include <chrono>
#include <memory>
#include <vector>

namespace vantrel::bench {

// One statement an operation sent, with its values as they were bound.
struct SentStatement {
    QString sql;
    QVariantList values;
    bool raw = false;   // sent as it stands: transaction control
    bool lock = false;  // the lock of a case or of one of its applicants, inside a transaction
};

// A statement run straight through the engine's own client library (libsqlite3 or libpq) on a
// connection of its own, every value of every row read: the tightest limit that the product's
// calls are held against. Statements are prepared on their first run and kept, as the product
// keeps its statements, and their values bound.
class ApiTwin {
public:
    virtual ~ApiTwin() = default;
    // Connects to the database that a connection string names; throws std::runtime_error.
    static std::unique_ptr<ApiTwin> open(const QString& connectionString, const QString& baseFolder);
    // Runs a statement with "?" placeholders and reads every value; returns the number of rows.
    virtual qint64 run(const QString& sql, const QVariantList& params) = 0;
    // The same, keeping the client library's whole result until the next run: libpq's PGresult, or
    // on SQLite, which has none but hands rows over one at a time, the rows as its whole-result
    // interface (sqlite3_get_table) holds them.
    virtual qint64 runAndHold(const QString& sql, const QVariantList& params) = 0;
    // Sends an operation's statements in order, in the same transactions, every value read;
    // withoutLocks leaves out the locks of the case and its applicants. Returns the time the locks
    // took, each from its sending to its last row read, in microseconds.
    double replay(const std::vector<SentStatement>& statements, bool withoutLocks);

protected:
    // One statement sent and its rows read.
    virtual void send(const SentStatement& statement) = 0;
};

inline double ApiTwin::replay(const std::vector<SentStatement>& statements, bool withoutLocks) {
    double locks = 0;
    for (const SentStatement& s : statements) {
        if (!s.lock) {
            send(s);
        } else if (!withoutLocks) {
            const auto start = std::chrono::steady_clock::now();
            send(s);
            locks += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
    }
    return locks;
}

}  // namespace vantrel::bench
