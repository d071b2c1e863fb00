#include <QObject>
#include <QtTest>

#include "platform/prompt/Prompts.h"
#include "platform/prompt/ScriptedPrompter.h"

using namespace vantrel::prompt;

class TestPlatformPrompt : public QObject {
    Q_OBJECT
private slots:
    void answersInOrderAndRecordsEachPrompt() {
        ScriptedPrompter script;
        script.answer(Answer::Yes).type(QStringLiteral("typed")).chooseFile(QStringLiteral("/tmp/a.pdf"));
        ScopedPrompter scope(script);
        QCOMPARE(MsgBox("Delete?", "Delete App", Icon::Question, Buttons::YesNo), Answer::Yes);
        QCOMPARE(InputBox("Name?", "Vantrel", "offered"), QStringLiteral("typed"));
        QCOMPARE(OpenFileName("Open", "*.pdf"), QStringLiteral("/tmp/a.pdf"));
        QCOMPARE(script.pending(), 0);
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 3);
        QCOMPARE(script.seen().at(0).title, QStringLiteral("Delete App"));
        QCOMPARE(script.seen().at(0).icon, Icon::Question);
        QCOMPARE(script.seen().at(0).buttons, Buttons::YesNo);
        QCOMPARE(script.seen().at(1).defaultText, QStringLiteral("offered"));
    }

    void unexpectedPromptsAreDeclinedAndRecorded() {
        ScriptedPrompter script;
        script.type(QStringLiteral("not for a message box"));
        ScopedPrompter scope(script);
        QCOMPARE(MsgBox("Sure?", "Vantrel", Icon::Question, Buttons::YesNo), Answer::Cancel);
        QCOMPARE(script.unexpected().size(), 1);
        QVERIFY(script.unexpected().first().contains(QStringLiteral("Sure?")));
        // The scripted reply is still there for the input box that was meant.
        QCOMPARE(InputBox("Name?", "Vantrel"), QStringLiteral("not for a message box"));
        QCOMPARE(MsgBox("Done", "Vantrel"), Answer::Ok);
        QCOMPARE(script.unexpected().size(), 2);
    }

    void dialogsRunTheirScriptWithTheDialog() {
        ScriptedPrompter script;
        QObject dialog;
        dialog.setObjectName(QStringLiteral("frmLogin"));
        dialog.setProperty("windowTitle", QStringLiteral("Vantrel Login"));
        QObject* received = nullptr;
        script.onDialog([&](QObject* d) {
            received = d;
            return 1;
        });
        ScopedPrompter scope(script);
        QCOMPARE(ShowModal(&dialog), 1);
        QCOMPARE(received, &dialog);
        QCOMPARE(script.seen().first().objectName, QStringLiteral("frmLogin"));
        QCOMPARE(script.seen().first().title, QStringLiteral("Vantrel Login"));
    }

    void scopeRestoresThePreviousPrompter() {
        ScriptedPrompter outer, inner;
        ScopedPrompter a(outer);
        {
            ScopedPrompter b(inner);
            MsgBox("inner", "t");
        }
        MsgBox("outer", "t");
        QCOMPARE(inner.messages(), QStringList{QStringLiteral("inner")});
        QCOMPARE(outer.messages(), QStringList{QStringLiteral("outer")});
    }
};

QTEST_GUILESS_MAIN(TestPlatformPrompt)
#include "tst_platform_prompt.moc"
