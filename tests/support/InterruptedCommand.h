#pragma once

#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ProgramConnection.h"
#include "support/SessionKiller.h"

namespace vantrel::test {

// What a command left stored when the session ended under it.
enum class Stored { Nothing, Whole, FirstPart, Half };

inline QString StoredName(Stored s) {
    switch (s) {
    case Stored::Nothing: return QStringLiteral("nothing");
    case Stored::Whole: return QStringLiteral("the whole");
    case Stored::FirstPart: return QStringLiteral("its first part");
    case Stored::Half: return QStringLiteral("half");
    }
    return {};
}

// A command of a real window, tried on a world made afresh for every try: World holds the window
// over a fresh PostgreSQL program database (db, with the test's own connection to it) and the
// script that answers its prompts (script; a box the script does not expect is answered OK).
template <typename World>
struct InterruptedCommand {
    std::function<std::unique_ptr<World>()> make;
    // Brings the window to the moment before the user's action.
    std::function<void(World&)> prepare;
    // The user's action.
    std::function<void(World&)> act;
    // The tables the command writes.
    QStringList tables;
    // For a command made of two that each stand on their own (a tab's save and what follows it):
    // what the first alone stores, which is whole too; none when the command is one.
    std::function<void(World&)> firstPart;
    // What the window shows against what is stored: "" when it agrees, else what is wrong.
    std::function<QString(World&, Stored)> shows;
    // The texts (or their beginnings) of messages saying that the command succeeded.
    QStringList successTexts;
    // The user's next try after one that did not store the whole; none: the action again.
    std::function<void(World&)> again;
    // The most tries: every statement inside a transaction with its BEGIN and its COMMIT, and of
    // the statements on their own (sent again on a new session when the server ended it) a sample.
    int budget = 80;
};

namespace interrupt_detail {

inline QStringList textsOf(const QVector<prompt::Prompt>& prompts, qsizetype from) {
    QStringList texts;
    for (qsizetype i = from; i < prompts.size(); ++i) texts << prompts.at(i).text;
    return texts;
}

inline bool isTransactionControl(const QString& sql) {
    const QString s = sql.trimmed().toUpper();
    return s.startsWith(QLatin1String("BEGIN")) || s.startsWith(QLatin1String("COMMIT")) ||
           s.startsWith(QLatin1String("SAVEPOINT")) || s.startsWith(QLatin1String("RELEASE")) ||
           s.startsWith(QLatin1String("ROLLBACK"));
}

// The statements to end the session at: those of transactions whole, a sample of the others.
inline QList<int> chooseTries(const SessionKiller& counter, int budget) {
    QList<int> inside, alone;
    for (int n = 1; n <= counter.count(); ++n) {
        (counter.insideTransaction(n) || isTransactionControl(counter.statements().at(n - 1)) ? inside : alone) << n;
    }
    QList<int> tries = inside;
    const qsizetype room = std::max<qsizetype>(budget - inside.size(), 0);
    if (!alone.isEmpty() && room > 0) {
        const double step = std::max(1.0, double(alone.size()) / double(room));
        for (double at = 0; at < alone.size(); at += step) tries << alone.at(static_cast<qsizetype>(at));
    }
    std::sort(tries.begin(), tries.end());
    return tries;
}

inline QString shortened(const QString& sql) { return sql.size() > 90 ? sql.left(87) + QStringLiteral("...") : sql; }

}  // namespace interrupt_detail

// What the tries found: a line each, naming the statement the session was ended at.
struct Interruptions {
    QStringList findings;
    int statements = 0;  // S, the command's statements untouched
    int tried = 0;

    // Logs what was found, a line each; "" when nothing was, else how much and the first.
    QString verdict(const QString& command) const {
        qInfo("%s: %d statements, %d tries", qPrintable(command), statements, tried);
        for (const QString& finding : findings) qWarning("%s", qPrintable(finding));
        if (findings.isEmpty()) return {};
        return QStringLiteral("%1 findings, the first: %2").arg(findings.size()).arg(findings.first());
    }
};

// Runs the command once untouched, to learn its statements and what it stores whole; then, on a
// fresh world each time, ends the program's session at each chosen statement and checks what was
// stored (nothing, the whole, or a first part that stands on its own), what the user was told (the
// lost connection once, in plain words, and no success for a command that did not complete),
// what the window shows, and that the user's next try stores the whole. Each finding is a line,
// naming the statement the session was ended at.
template <typename World>
Interruptions TryEndingTheSessionAtEachStatement(const InterruptedCommand<World>& c) {
    using namespace interrupt_detail;
    Interruptions result;
    QStringList& findings = result.findings;
    QStringList before, whole, first, wholeTexts, keys, wholeWithoutKeys;
    QList<int> tries;
    QStringList statements;
    {
        const std::unique_ptr<World> w = c.make();
        c.prepare(*w);
        db::Connection& mine = w->db.connection();
        keys = GeneratedKeys(mine);
        before = StoredRows(mine, c.tables);
        const qsizetype seen = w->script.seen().size();
        {
            SessionKiller counter(shared::dbConn(), mine);
            c.act(*w);
            statements = counter.statements();
            tries = chooseTries(counter, c.budget);
            // For whoever follows a finding up: VANTREL_SHOW_STATEMENTS lists the command's
            // statements (T: inside a transaction), VANTREL_INTERRUPT_AT=N makes N the one try.
            if (qEnvironmentVariableIsSet("VANTREL_SHOW_STATEMENTS")) {
                for (int n = 1; n <= counter.count(); ++n) {
                    qInfo("%d%s %s", n, counter.insideTransaction(n) ? " T" : "", qPrintable(statements.at(n - 1)));
                }
            }
            if (qEnvironmentVariableIsSet("VANTREL_INTERRUPT_AT")) tries = {qEnvironmentVariableIntValue("VANTREL_INTERRUPT_AT")};
        }
        whole = StoredRows(mine, c.tables);
        wholeWithoutKeys = StoredRows(mine, c.tables, keys);
        wholeTexts = textsOf(w->script.seen(), seen);
        if (whole == before) findings << QStringLiteral("untouched: the command stored nothing");
        if (const QString wrong = c.shows(*w, Stored::Whole); !wrong.isEmpty()) findings << QStringLiteral("untouched: ") + wrong;
        for (const QString& text : wholeTexts) {
            if (text.contains(db::kConnectionLostText)) findings << QStringLiteral("untouched: told ") + text;
        }
    }
    result.statements = static_cast<int>(statements.size());
    result.tried = static_cast<int>(tries.size());
    if (c.firstPart) {
        const std::unique_ptr<World> w = c.make();
        c.prepare(*w);
        c.firstPart(*w);
        first = StoredRows(w->db.connection(), c.tables);
    }
    for (const int n : tries) {
        const QString where = QStringLiteral("ended at %1 of %2 (%3): ").arg(n).arg(statements.size()).arg(shortened(statements.value(n - 1)));
        const auto note = [&](const QString& finding) { findings << where + finding; };
        const std::unique_ptr<World> w = c.make();
        c.prepare(*w);
        db::Connection& mine = w->db.connection();
        prompt::ScriptedPrompter& script = w->script;
        if (StoredRows(mine, c.tables) != before) {
            note(QStringLiteral("the world was not made as before"));
            continue;
        }
        const qsizetype seen = script.seen().size();
        const qsizetype unexpected = script.unexpected().size();
        {
            SessionKiller killer(shared::dbConn(), mine, n);
            c.act(*w);
            if (!killer.ended()) {
                note(QStringLiteral("the session was not ended: ") + killer.failure());
                continue;
            }
            if (killer.endedBefore() != statements.value(n - 1)) {
                note(QStringLiteral("the command took another way: ended before ") + shortened(killer.endedBefore()));
            }
        }
        const QStringList rows = StoredRows(mine, c.tables);
        const Stored stored = rows == whole                        ? Stored::Whole
                              : rows == before                     ? Stored::Nothing
                              : !first.isEmpty() && rows == first ? Stored::FirstPart
                                                                   : Stored::Half;
        const QString storedName = StoredName(stored);
        const QVector<prompt::Prompt> prompts(script.seen().begin() + seen, script.seen().end());
        const QStringList texts = textsOf(script.seen(), seen);
        const QString told =
            QStringLiteral(" [told: %1]").arg(texts.isEmpty() ? QStringLiteral("nothing") : texts.join(QStringLiteral(" / ")));
        if (stored == Stored::Half) note(QStringLiteral("half written, against the whole:\n") + RowDifference(whole, rows) + told);
        int lost = 0;
        if (const QString wrong = LostConnectionTold(prompts, &lost); !wrong.isEmpty()) note(wrong);
        if (stored == Stored::Whole) {
            if (texts != wholeTexts) note(QStringLiteral("stored whole, but told otherwise than untouched") + told);
        } else {
            if (lost != 1) note(QStringLiteral("stored %1, not told the connection was lost").arg(storedName) + told);
            for (const QString& success : c.successTexts) {
                for (const QString& text : texts) {
                    if (text.startsWith(success)) note(QStringLiteral("stored %1, yet told \"%2\"").arg(storedName, text));
                }
            }
        }
        for (qsizetype i = unexpected; i < script.unexpected().size(); ++i) {
            if (script.unexpected().at(i).contains(QLatin1String("while a transaction is open"))) note(script.unexpected().at(i));
        }
        if (const QString wrong = c.shows(*w, stored); !wrong.isEmpty()) note(QStringLiteral("stored %1, ").arg(storedName) + wrong);
        if (stored == Stored::Whole) continue;
        // The user tries again: on a session opened anew the whole is stored, without a word of the loss.
        const qsizetype seenBefore = script.seen().size();
        (c.again ? c.again : c.act)(*w);
        const QStringList again = StoredRows(mine, c.tables, keys);
        if (again != wholeWithoutKeys) note(QStringLiteral("the next try stored otherwise:\n") + RowDifference(wholeWithoutKeys, again));
        for (const QString& text : textsOf(script.seen(), seenBefore)) {
            if (text.contains(db::kConnectionLostText)) note(QStringLiteral("the next try told ") + text);
        }
    }
    return result;
}

}  // namespace vantrel::test
