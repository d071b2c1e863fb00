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
#include "shared/frmReport.h"

using namespace vantrel;

// Every window and dialog of the three programs: each multi-line box in it lets Tab move on.
class TestSharedTextBoxes : public QObject {
    Q_OBJECT
private slots:
    void tabLeavesEveryMultiLineBox() {
        cases::CaseMgt& caseWindow = cases::CaseMgt::instance();
        admin::frmAdminSettings settings;
        const admin::clsVantrelUser user;
        std::vector<std::unique_ptr<QWidget>> own;
        own.emplace_back(std::make_unique<admin::frmReassign>(user));
        own.emplace_back(std::make_unique<admin::frmReassignCompanyContacts>(user));
        own.emplace_back(std::make_unique<admin::frmSearchContacts>(&settings));
        own.emplace_back(std::make_unique<reports::frmMain>());
        own.emplace_back(std::make_unique<shared::frmLogin>());
        own.emplace_back(std::make_unique<cases::SearchAppNum>(&caseWindow));
        own.emplace_back(std::make_unique<cases::SearchCase>(&caseWindow));
        own.emplace_back(std::make_unique<cases::frmChgAppNum>(&caseWindow));
        own.emplace_back(std::make_unique<cases::frmAddRow>(caseWindow.caseState(), caseWindow, caseWindow));
        QList<QWidget*> windows = {&caseWindow, &settings,
                                   shared::frmReport::Instance(shared::frmReport::Program::Reports)};
        for (const auto& w : own) windows << w.get();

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
        delete shared::frmReport::Current();
    }
};

QTEST_MAIN(TestSharedTextBoxes)
#include "tst_shared_textboxes.moc"
