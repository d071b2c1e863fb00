#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

namespace vantrel::bench {

// A list or search statement run straight through the engine's own client library (libsqlite3 or
// libpq) on a connection of its own, every value of every row read: the tightest limit that the
// product's lists are held against.
class ApiTwin {
public:
    virtual ~ApiTwin() = default;
    // Connects to the database that a connection string names; throws std::runtime_error.
    static std::unique_ptr<ApiTwin> open(const QString& connectionString, const QString& baseFolder);
    // Runs a statement with "?" placeholders and reads every value; returns the number of rows. The
    // statement is prepared on its first run and kept, as the product keeps its statements.
    virtual qint64 run(const QString& sql, const QVariantList& params) = 0;
    // The same, keeping the client library's whole result until the next run: libpq's PGresult, or
    // on SQLite, which has none but hands rows over one at a time, the rows as its whole-result
    // interface (sqlite3_get_table) holds them.
    virtual qint64 runAndHold(const QString& sql, const QVariantList& params) = 0;
};

}  // namespace vantrel::bench
