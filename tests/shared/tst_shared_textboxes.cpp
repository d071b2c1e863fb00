#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "admin/clsVantrelUser.h"
#include "admin/frmAdminSettings.h"
#include "admin/frmReassign.h"
#include "admin/frmReassignCompanyContacts.h"
#include "admin/frmSearchContacts.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/dialogs/SearchAppNum.h"
#include "console/cases/dialogs/SearchCase.h"
#include "console/cases/dialogs/frmAddRow.h"
#include "console/cases/dialogs/frmChgAppNum.h"
#include "reports/frmMain.h"
#include "shared/frmLogin.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/frmReport.h"

using namespace vantrel;

// Every window and dialog of the three programs: each multi-line box in it lets Tab move on.
// Every window and dialog of the three programs, made for one test.
struct AllWindows {
    AllWindows() {
        cases::CaseMgt& caseWindow = cases::CaseMgt::instance();
        own.emplace_back(std::make_unique<admin::frmReassign>(user));
        own.emplace_back(std::make_unique<admin::frmReassignCompanyContacts>(user));
        own.emplace_back(std::make_unique<admin::frmSearchContacts>(&settings));
        own.emplace_back(std::make_unique<reports::frmMain>());
        own.emplace_back(std::make_unique<shared::frmLogin>());
        own.emplace_back(std::make_unique<cases::SearchAppNum>(&caseWindow));
        own.emplace_back(std::make_unique<cases::SearchCase>(&caseWindow));
        own.emplace_back(std::make_unique<cases::frmChgAppNum>(&caseWindow));
        own.emplace_back(std::make_unique<cases::frmAddRow>(caseWindow.caseState(), caseWindow, caseWindow));
        windows = {&caseWindow, &settings, shared::frmReport::Instance(shared::frmReport::Program::Reports)};
        for (const auto& w : own) windows << w.get();
    }
    ~AllWindows() { delete shared::frmReport::Current(); }

    admin::frmAdminSettings settings;
    const admin::clsVantrelUser user;
    std::vector<std::unique_ptr<QWidget>> own;
    QList<QWidget*> windows;
};

// What a one-line box may hold once a paste has gone in: no line break, tab or control character.
bool holdsOneLine(const QString& text) {
    for (const QChar ch : text) {
        if (ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator ||
            ch.isSurrogate() || ch.unicode() >= 0xFFFE) {
            return false;
        }
    }
    return true;
}

class TestSharedTextBoxes : public QObject {
    Q_OBJECT
private slots:
    void tabLeavesEveryMultiLineBox() {
        const AllWindows all;
        const QList<QWidget*>& windows = all.windows;

        QStringList boxes;
        for (QWidget* window : windows) {
            for (QTextEdit* box : window->findChildren<QTextEdit*>()) {
                QVERIFY2(box->tabChangesFocus(), qPrintable(box->objectName()));
                boxes << box->objectName();
            }
            for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>()) {
                QVERIFY2(box->tabChangesFocus(), qPrintable(box->objectName()));
                boxes << box->objectName();
            }
        }
        // The sweep saw the boxes it is about.
        for (const char* name : {"txtComments", "txtInternalCedingComments", "txtAllReinsurerComments",
                                 "txtSpecificComment", "Text1", "textView"}) {
            QVERIFY2(boxes.contains(QLatin1String(name)), name);
        }
    }

    // A paste into any box of any window: a one-line box takes no line break, tab or control
    // character (a run of breaks inside the text becomes one blank), a multi-line box keeps its
    // tabs and line breaks; neither takes U+0000 or another character XML cannot carry. Boxes with
    // their own validator or mask refuse such text themselves.
    void pastesTakeWhatXmlCarries() {
        // Boxes whose change reads the database tell of its absence to the script.
        prompt::ScriptedPrompter script;
        const prompt::ScopedPrompter scope{script};
        const AllWindows all;
        const QString oneLine = "\tTab" + QString(QChar(0)) + "bed\r\nline" + QChar(0x7F) + QChar(0x2028) + "end\v\n";
        const QString manyLines = "a\tb" + QString(QChar(0)) + "c\nd" + QChar(0x01) + QChar(0xFFFF) + QChar(0xDC00) + "e";
        QStringList took;
        for (QWidget* window : all.windows) {
            for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
                if (box->isReadOnly() || box->validator() || !box->inputMask().isEmpty()) continue;
                box->clear();
                QApplication::clipboard()->setText(oneLine);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                QVERIFY2(holdsOneLine(box->text()), qPrintable(box->objectName() + "/" + box->parent()->objectName()));
                // A box whose key filter takes no paste stays empty.
                if (box->text().isEmpty()) continue;
                QCOMPARE(box->text(), QStringLiteral("Tabbed line end"));
                took << box->objectName();
            }
            QList<QWidget*> multiLine;
            for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>()) {
                if (!box->isReadOnly()) multiLine << box;
            }
            for (QTextEdit* box : window->findChildren<QTextEdit*>()) {
                if (!box->isReadOnly()) multiLine << box;
            }
            for (QWidget* box : multiLine) {
                box->setProperty("plainText", QString());
                QApplication::clipboard()->setText(manyLines);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                QCOMPARE(box->property("plainText").toString(), QStringLiteral("a\tbc\nde"));
                took << box->objectName();
            }
        }
        // The sweep reached the boxes of each program that take names, secrets and comments.
        for (const char* name : {"txtlastname", "txtFirstName", "txtReferTo", "txtUserName", "txtPassword", "txtReinsCoName",
                                 "txtReinsLastName", "txtUserPassword", "txtExtranetUserName", "txtExtranetPassword", "txtCompany", "txtNewAppNum", "txtUserDefText2",
                                 "txtComments", "txtInternalCedingComments", "txtAllReinsurerComments", "txtSpecificComment"}) {
            QVERIFY2(took.contains(QLatin1String(name)), name);
        }
    }
};

QTEST_MAIN(TestSharedTextBoxes)
#include "tst_shared_textboxes.moc"
