#pragma once

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <functional>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/InputFilters.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/User.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Schema.h"
#include "support/ProgramDatabase.h"

// The case window opened as the main menu opens it, for the window tests that go across tabs.
namespace vantrel::test::flow {

using cases::CaseMgt;
using db::Currency;

inline Currency dollars(qint64 amount) { return Currency::fromUnits(amount * Currency::kScale); }

inline constexpr qint64 kMara = 1;   // of the default plan
inline constexpr qint64 kPriya = 3;  // of the default plan
inline constexpr qint64 kJune = 5;   // ticked by hand

inline const QString kUnderwriter = QStringLiteral("Una Writerton");

// What the user finds in the window as it shows: the header, the menus and the tab shown, each
// named control enabled or not and what it holds. The other tabs are not compared: entering one
// enables and fills it again. Two windows that give the same lines look and act alike.
inline QStringList controlStates(const QWidget& window) {
    QStringList out;
    for (const QAction* a : window.findChildren<QAction*>()) {
        if (a->objectName().isEmpty()) continue;
        out << QStringLiteral("%1 action %2").arg(a->objectName(), a->isEnabled() ? "on" : "off");
    }
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_")) continue;
        if (!w->isVisibleTo(&window)) continue;
        QString value;
        if (const auto* line = qobject_cast<const QLineEdit*>(w)) value = line->text() + (line->isReadOnly() ? " locked" : "");
        else if (const auto* text = qobject_cast<const QTextEdit*>(w)) value = text->toPlainText();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) value = plain->toPlainText();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            value = QStringLiteral("%1 of %2").arg(combo->currentText()).arg(combo->count());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
            value = button->isChecked() ? "ticked" : "clear";
        else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
            int ticked = 0;
            for (int i = 0; i < list->count(); ++i) ticked += list->item(i)->checkState() == Qt::Checked ? 1 : 0;
            value = QStringLiteral("%1 items, %2 ticked").arg(list->count()).arg(ticked);
        } else if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
            value = QStringLiteral("tab %1").arg(tabs->currentIndex());
        else if (const auto* grid = qobject_cast<const grid::DataGrid*>(w)) {
            value = QStringLiteral("%1 rows, edit modes").arg(grid->model()->rowCount());
            for (int c = 0; c < grid->model()->columnCount(); ++c) value += u' ' + QString::number(grid->model()->columnEditMode(c));
        }
        out << QStringLiteral("%1 %2 %3").arg(name, w->isEnabled() ? "on" : "off", value);
    }
    out.sort();
    return out;
}

// The lines of one state that the other lacks, to name what differs.
inline QString stateDifference(const QStringList& expected, const QStringList& actual) {
    QStringList lines;
    for (const QString& l : expected) {
        if (!actual.contains(l)) lines << "- " + l;
    }
    for (const QString& l : actual) {
        if (!expected.contains(l)) lines << "+ " + l;
    }
    return lines.join(u'\n');
}

// The window compared with a state taken before; a difference names the controls.
#define VERIFY_STATES(expected, actual) \
    QVERIFY2((expected) == (actual), qPrintable(QStringLiteral("\n") + vantrel::test::flow::stateDifference(expected, actual)))

// The case window over a fresh program database, opened as the main menu opens it, for a user of
// the given level (the sample administrator, whose defaults the Contacts tab preselects); its
// prompts are answered by the script. It is closed again without a question when the flow goes.
// beforeOpen acts on the database (and the script) before the window opens.
struct Flow {
    explicit Flow(const QString& engine, int level = schema::access::kCaseAdministrator,
                  const std::function<void(Flow&)>& beforeOpen = {})
        : db(engine) {
        data::CurrentUser() = data::User();
        data::CurrentUser().UserName = QStringLiteral("sample.admin");
        data::CurrentUser().AccessLevel = level;
        data::CurrentUser().ContactID =
            db.rows.scalar(QStringLiteral("SELECT CedingContactID FROM CedingContact WHERE Username = 'sample.admin'"))
                .toLongLong();
        if (beforeOpen) beforeOpen(*this);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    ~Flow() {
        w.txtApplicationNum->clear();
        w.close();
        data::CurrentUser() = data::User();
    }

    cases::ApplicantTab& applicant() { return w.applicantTab(); }
    cases::BenefitTab& benefit() { return w.benefitTab(); }
    cases::ContactsTab& contacts() { return w.contactsTab(); }

    // A click on a tab's caption, as the user moves.
    void clickTab(int tab) {
        QTabBar* bar = w.CaseTabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    // Each tab in turn from the one shown, entered as the user moves, with its caption.
    void everyTab(const std::function<void(const QString&)>& atTab) {
        for (int tab = 0; tab < w.CaseTabs->count(); ++tab) {
            if (tab > 0) clickTab(tab);
            QCOMPARE(w.CaseTabs->currentIndex(), tab);
            atTab(w.CaseTabs->tabText(tab).remove(u'&'));
        }
    }

    // One applicant typed in, the date of birth into its mask as the box's focus gives it.
    void typeApplicant(const QString& first, const QString& last, const QString& ssn, const QString& state,
                       const QStringList& impairments) {
        cases::ApplicantTab& a = applicant();
        a.txtFirstName->setText(first);
        a.txtlastname->setText(last);
        a.txtSSN->setText(ssn);
        cases::SetDateMask(a.txtDOB);
        a.txtDOB->setText(QStringLiteral("04/12/1968"));
        w.SetComboStateCode(a.cboBirthState, state);
        w.SetComboStateCode(a.cboResidenceState, state);
        for (const QString& impairment : impairments) {
            const QList<QListWidgetItem*> items = a.lvImpairments->findItems(impairment, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            QVERIFY(items.first()->flags() & Qt::ItemIsUserCheckable);
            items.first()->setCheckState(Qt::Checked);
        }
    }
    void typeHeader(const QString& number, qint64 face) {
        w.txtApplicationNum->setText(number);
        w.txtTotalFaceAmt->setValue(dollars(face));
    }
    // The tick of a grid cell set or cleared as the user does it.
    static void tick(grid::DataGrid* grid, int row, int column, bool on) {
        grid::GridModel* m = grid->model();
        QVERIFY(m->setData(m->cellIndex(0, row, column), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    int contactRow(qint64 contactId) {
        const grid::GridModel* m = contacts().dtReinsurers->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            if (m->cellValue(row, cases::ContactsTab::kReinsContactIDCol).toString() == QString::number(contactId)) return row;
        }
        return -1;
    }
    void chooseUnderwriter() { QVERIFY(w.SetComboValue(contacts().cboUnder, kUnderwriter)); }

    // A stored case of one applicant with a base benefit of 500,000, loaded as Get App loads it.
    qint64 storedCase(const QString& number = QStringLiteral("FL-7")) {
        caseId = db.rows.addCase(number, schema::case_status::kIncomplete, dollars(500000));
        applicantId = db.rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        db.connection().execute(QStringLiteral("UPDATE Applicant SET DOB = ?, NationalIdentifier = '123-45-6789', "
                                                 "BirthCountryCode = 'USA', BirthStateCode = 'NY', ProductPlan = "
                                                 "(SELECT PlanID FROM Plans WHERE PlanDefault = 1) WHERE ApplicantID = ?"),
                                {QDate(1968, 4, 12), applicantId});
        baseId = db.rows.addBenefit(caseId, applicantId, schema::benefit::kTotalReinsurance, dollars(500000));
        qint64 id = caseId;
        w.ReceiveCaseID(id);
        return caseId;
    }
    // The stored case with a second applicant, offered to two contacts and open with the user as its
    // underwriter and administrator, beside another case "FL-8"; loaded as Get App loads it. Every
    // tab and dialog of the window then has something to show.
    void openCaseWithNeighbour() {
        storedCase(QStringLiteral("FL-7"));
        db.rows.addApplicant(caseId, QStringLiteral("O'Donnell-Smith"), QStringLiteral("Marguerite"), false);
        db.rows.addRequest(baseId, caseId, kMara, QStringLiteral("REQUEST_SENT"), 1);
        db.rows.addRequest(baseId, caseId, kPriya, QStringLiteral("REQUEST_SENT"), 1);
        db.connection().execute(QStringLiteral("UPDATE CedingCase SET StatusCode = ?, CedingUWContactID = ?, "
                                               "CedingAdminContactID = ? WHERE CaseID = ?"),
                                {schema::case_status::kOpen, data::CurrentUser().ContactID, data::CurrentUser().ContactID, caseId});
        const qint64 other = db.rows.addCase(QStringLiteral("FL-8"));
        db.rows.addApplicant(other, QStringLiteral("Okafor"), QStringLiteral("Bea"));
        qint64 id = caseId;
        w.ReceiveCaseID(id);
    }
    int count(const char* table, const QString& where = QString(), const QVariantList& params = {}) {
        return db.rows.count(QLatin1String(table), where, params);
    }
    // The rows of the case tables and queues, to show that nothing was written.
    QString snapshot() {
        QString out;
        for (const QString& table : schema::kCaseTables + schema::kQueueTables) {
            db::Recordset rs = db.connection().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
            for (; !rs.eof(); rs.moveNext()) {
                out += table + u':';
                for (int f = 0; f < rs.fieldCount(); ++f) out += rs.value(f).toString() + u'|';
                out += u'\n';
            }
        }
        return out;
    }

    test::ProgramDatabase db;
    prompt::ScriptedPrompter script;
    prompt::ScopedPrompter scope{script};
    CaseMgt& w = CaseMgt::instance();
    qint64 caseId = 0, applicantId = 0, baseId = 0;
};

// A document to send with the case shown (a file that exists, or it is kept back), read into its
// grid as the case is loaded.
inline void attachDocument(Flow& f) {
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("aps.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Attending physician's statement.\n");
    file.close();
    f.db.connection().execute(QStringLiteral("INSERT INTO CaseImage (CaseID, Path, FileName, OriginalFlag, Status) "
                                             "VALUES (?, ?, 'aps.txt', 1, 'Pending')"),
                              {f.caseId, folder.path()});
    qint64 id = f.caseId;
    f.w.ReceiveCaseID(id);
}

}  // namespace vantrel::test::flow
