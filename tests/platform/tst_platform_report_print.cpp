#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QtTest>

#include "fixtures/report/ReportFixture.h"
#include "platform/os/Printers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/report/ReportViewer.h"
#include "support/Controls.h"
#include "support/PrintScheduler.h"

Q_DECLARE_METATYPE(vantrel::prompt::Icon)

using namespace vantrel;
using prompt::ScriptedPrompter;
using report::Report;
using report::ReportViewer;

namespace {

// The fixture's rows ten times over: a report of a few pages.
std::shared_ptr<Report> fewPages() {
    const db::Recordset one = test::PlacedCases();
    QVector<QVariant> cells;
    for (int c = 0; c < 10; ++c) {
        for (qsizetype r = 0; r < one.recordCount(); ++r) {
            for (int f = 0; f < one.fieldCount(); ++f) cells << one.at(r, f);
        }
    }
    auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
    report->setDataSource(db::Recordset::fromCells(one.fieldNames(), cells));
    return report;
}

}  // namespace

// Printing on the print system itself: a scheduler of the test's own with a queue that prints, one
// that refuses jobs and one that is stopped.
class TestPlatformReportPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<test::PrintScheduler> cups_;

    // Prints the report on the queue through the viewer's Print command, the print dialog answered
    // with that queue (none: no dialog is expected), a message box answered when one is expected;
    // the message boxes shown.
    QVector<prompt::Prompt> printOn(ReportViewer& viewer, const QString& queue, bool told) {
        ScriptedPrompter script;
        if (!queue.isEmpty()) {
            script.onDialog([&](QObject* d) {
                auto* dialog = qobject_cast<QPrintDialog*>(d);
                if (!dialog) return int(QDialog::Rejected);
                dialog->printer()->setPrinterName(queue);
                return int(QDialog::Accepted);
            });
        }
        if (told) script.answer(prompt::Answer::Ok);
        prompt::ScopedPrompter usePrompter(script);
        viewer.setZoom(100);
        viewer.setReportSource(fewPages());
        viewer.viewReport();
        test::Control<QToolButton>(viewer, "cmdPrint")->click();
        [&] {
            QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join('|')));
            QCOMPARE(script.pending(), 0);
        }();
        QVector<prompt::Prompt> messages;
        for (const prompt::Prompt& p : script.seen()) {
            if (p.kind == prompt::Kind::Message) messages << p;
        }
        return messages;
    }

private slots:
    void initTestCase() {
        cups_ = std::make_unique<test::PrintScheduler>();
        VANTREL_NEED_PRINT_SCHEDULER(*cups_);
        QCOMPARE(cups_->addPrintTestQueues(), QString());
    }

    // A report counts as printed only once the print system took the job; a refused job and a job
    // that waits on a stopped printer are told.
    void printedOnlyWhenThePrintSystemTookTheJob_data() {
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("message");
        QTest::addColumn<prompt::Icon>("icon");
        QTest::addColumn<QString>("jobsHeld");  // where the queue keeps the job taken; "" for none
        QTest::newRow("working queue") << "Working" << QString() << prompt::Icon::None << "completed";
        QTest::newRow("stopped queue")
            << "Stopped" << "The report was sent to Stopped, which is stopped. It will print when the printer is started."
            << prompt::Icon::Information << "not-completed";
        QTest::newRow("queue rejecting jobs") << "Refusing" << "The report could not be printed on Refusing."
                                              << prompt::Icon::Exclamation << QString();
    }
    void printedOnlyWhenThePrintSystemTookTheJob() {
        QFETCH(QString, queue);
        QFETCH(QString, message);
        QFETCH(prompt::Icon, icon);
        QFETCH(QString, jobsHeld);
        ReportViewer viewer;
        const QVector<prompt::Prompt> messages = printOn(viewer, queue, !message.isEmpty());
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!messages.isEmpty()) {
            QCOMPARE(messages.first().text, message);
            QCOMPARE(messages.first().icon, icon);
        }
        if (jobsHeld.isEmpty()) {
            QCOMPARE(cups_->jobs(queue, QStringLiteral("all")), QVector<int>());
            return;
        }
        // The job holds every page the viewer shows.
        QTRY_COMPARE_WITH_TIMEOUT(cups_->jobs(queue, jobsHeld).size(), 1, 20000);
        const QStringList pages = test::PdfPageTexts(cups_->spooledDocument(cups_->jobs(queue, jobsHeld).first()));
        QVERIFY(viewer.pageCount() > 1);
        QCOMPARE(pages.size(), viewer.pageCount());
        QVERIFY(pages.first().contains(QStringLiteral("Placed Cases")));
    }

    // Without a printer the user is told, as before.
    void withoutAPrinterSaysSo() {
        for (const char* queue : {"Working", "Refusing", "Stopped"}) {
            QCOMPARE(cups_->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromLatin1(queue)}), QString());
        }
        QVERIFY(os::printers().printerNames().isEmpty());
        ReportViewer viewer;
        const QVector<prompt::Prompt> messages = printOn(viewer, QString(), true);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("There is no printer to print the report on."));
    }
};

QTEST_MAIN(TestPlatformReportPrint)
#include "tst_platform_report_print.moc"
