/*
 * Records, transaction by transaction, the case and applicant lock selects a connection sends, by
 * observing each statement it sends. A raw BEGIN opens a new list, and each lock select sent
 * inside a transaction is added to the last list with its bound ids. The recorder becomes the
 * connection's observer when built and leaves the connection with no observer when it goes.
 */
#pragma once

#include <QList>
#include <QStringList>

#include "platform/db/Connection.h"

namespace vantrel::test {

// The case and applicant locks a connection sends while the recorder lives, transaction by
// transaction in the order sent: "case 12", "applicant 7 of 12".
class LockRecorder : public db::StatementObserver {
public:
    explicit LockRecorder(db::Connection& connection) : connection_(connection) { connection_.setObserver(this); }
    ~LockRecorder() override { connection_.setObserver(nullptr); }
    LockRecorder(const LockRecorder&) = delete;
    LockRecorder& operator=(const LockRecorder&) = delete;

    void sent(const QString& sql, const QVariantList& values, bool raw) override {
        if (raw && sql.startsWith(QLatin1String("BEGIN"))) {
            transactions.append(QStringList());
            return;
        }
        // Raw statements other than BEGIN, statements outside a transaction, and any sent before
        // the first BEGIN are ignored.
        if (raw || !connection_.inTransaction() || transactions.isEmpty()) return;
        QString text = sql;
        // Eleven is the length of " FOR UPDATE", so a locking select and its plain form compare
        // alike.
        if (text.endsWith(QLatin1String(" FOR UPDATE"))) text.chop(11);
        if (text == QLatin1String("SELECT CaseID FROM CedingCase WHERE CaseID = ?")) {
            transactions.last() << QStringLiteral("case %1").arg(values.value(0).toLongLong());
        } else if (text == QLatin1String("SELECT ApplicantID FROM Applicant WHERE ApplicantID = ? AND CaseID = ?")) {
            transactions.last()
                << QStringLiteral("applicant %1 of %2").arg(values.value(0).toLongLong()).arg(values.value(1).toLongLong());
        }
    }

    QList<QStringList> transactions;

private:
    db::Connection& connection_;
};

}  // namespace vantrel::test
