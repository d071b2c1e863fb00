/*
 * Turns a report name and the user's filters into a prepared run. PrepareRun finds the rule of
 * that name in a fixed table and hands its builder a Checked view of the filters. The builder
 * checks only what that report needs, then sets the statement, the comments and, on success, the
 * template name. A failed check leaves a message and no template name. Template files are looked
 * up in a folder that can be overridden for the whole process.
 */
#include "reports/ReportRun.h"

#include <QDir>
#include <functional>

#include "shared/ProgramFolder.h"

namespace vantrel::reports {

namespace {

const QString kDateMessage = QStringLiteral("Please complete the date range...");
const QString kReinsurerMessage = QStringLiteral("Please select a reinsurer...");
const QString kUserMessage = QStringLiteral("Please select a user...");
const QString kReportMessage = QStringLiteral("Please select a report...");

// One folder for the whole process, empty until SetReportTemplateFolder is called; a
// function-local static, so it exists on first use.
QString& templateFolder() {
    static QString folder;
    return folder;
}

// The filters as one report reads them, checked as it asks: each check fails with its message.
class Checked {
public:
    // Keeps a reference to the filters, so a Checked must not outlive them; PrepareRun creates
    // both within one call.
    explicit Checked(const ReportFilters& f) : f_(f) {}

    // Both boxes must read as dates or the date message is set; range() is only filled after this
    // returns true.
    bool dates(PreparedRun& run) {
        const auto start = ReadDateBox(f_.startDate);
        const auto end = ReadDateBox(f_.endDate);
        if (!start || !end) return fail(run, kDateMessage);
        range_ = {*start, *end};
        return true;
    }
    // Only emptiness is checked: any non-empty text passes as a reinsurer name.
    bool reinsurer(PreparedRun& run) { return !f_.reinsurer.isEmpty() || fail(run, kReinsurerMessage); }
    bool contact(PreparedRun& run) { return !f_.cedingContact.isEmpty() || fail(run, kUserMessage); }

    const DateRange& range() const { return range_; }
    // " between 02/28/2027 and 03/31/2027": the typed dates written again in the comments' form.
    QString between() const {
        return QStringLiteral(" between ") + DateBoxText(range_.start) + QStringLiteral(" and ") + DateBoxText(range_.end);
    }
    const QString& reinsurerName() const { return f_.reinsurer; }
    const QString& contactName() const { return f_.cedingContact; }
    db::Dialect dialect() const { return f_.dialect; }

private:
    // Always false, so a check can be written as the condition or fail and its result returned
    // directly.
    static bool fail(PreparedRun& run, const QString& message) {
        run.message = message;
        return false;
    }
    const ReportFilters& f_;
    DateRange range_;
};

using Builder = std::function<bool(Checked&, PreparedRun&)>;

// name is what callers pass to PrepareRun; templateName names the XML file, which several rules
// share, such as each Between rule and the template of its plain form.
struct RunRule {
    const char* name;
    const char* templateName;
    Builder build;
};

// Built once on first call; PrepareRun takes the first rule whose name matches exactly, case
// included.
const std::vector<RunRule>& runRules() {
    static const std::vector<RunRule> rules{
        {"AllCasesWithSentStatus", "AllCasesWithSentStatus",
         [](Checked&, PreparedRun& r) {
             r.statement = AllCasesWithSentStatus();
             return true;
         }},
        {"AllCasesWithSentStatusBetween", "AllCasesWithSentStatus",
         [](Checked& c, PreparedRun& r) {
             if (!c.dates(r)) return false;
             r.statement = AllCasesWithSentStatusBetween(c.range());
             // The comments become "Cases sent" followed by the two typed dates in DateBoxText
             // form.
             r.comments = QStringLiteral("Cases sent") + c.between();
             return true;
         }},
        {"AllOpenCases", "AllOpenCases",
         [](Checked&, PreparedRun& r) {
             r.statement = AllOpenCases();
             return true;
         }},
        {"AllOpenCasesBetween", "AllOpenCases",
         [](Checked& c, PreparedRun& r) {
             if (!c.dates(r)) return false;
             r.statement = AllOpenCasesBetween(c.range());
             r.comments = QStringLiteral("Cases started") + c.between();
             return true;
         }},
        {"AllPlacedCases", "AllPlacedCases",
         [](Checked&, PreparedRun& r) {
             r.statement = AllPlacedCases();
             return true;
         }},
        {"AllPlacedCasesBetween", "AllPlacedCases",
         [](Checked& c, PreparedRun& r) {
             if (!c.dates(r)) return false;
             r.statement = AllPlacedCasesBetween(c.range());
             r.comments = QStringLiteral("Cases placed") + c.between();
             return true;
         }},
        {"CasesByReinsurer", "CasesByReinsurer",
         [](Checked& c, PreparedRun& r) {
             if (!c.reinsurer(r)) return false;
             r.statement = CasesByReinsurer(c.reinsurerName());
             // The reinsurer's name alone becomes the report comments.
             r.comments = c.reinsurerName();
             return true;
         }},
        {"CasesByReinsurerBetween", "CasesByReinsurer",
         [](Checked& c, PreparedRun& r) {
             // Dates are checked first: with both dates and reinsurer missing, the date message is
             // set and the reinsurer is never checked.
             if (!c.dates(r) || !c.reinsurer(r)) return false;
             r.statement = CasesByReinsurerBetween(c.reinsurerName(), c.range());
             r.comments = c.reinsurerName() + QStringLiteral(" entered") + c.between();
             return true;
         }},
        {"QueuedAndPending", "CasesByReinsurer",
         [](Checked&, PreparedRun& r) {
             // Needs no filters and never fails, yet uses the CasesByReinsurer template.
             r.statement = QueuedAndPending();
             return true;
         }},
        {"ResponseCheck", "ResponseCheck",
         [](Checked& c, PreparedRun& r) {
             if (!c.contact(r)) return false;
             // The only rule that passes the filters' dialect on to its statement.
             r.statement = ResponseCheck(c.contactName(), c.dialect());
             return true;
         }},
        {"ReplyTime", "ReplyTime",
         [](Checked&, PreparedRun& r) {
             r.statement = ReplyTime();
             return true;
         }},
        {"BestOffers", "BestOffers",
         [](Checked& c, PreparedRun& r) {
             if (!c.reinsurer(r)) return false;
             r.statement = BestOffers(c.reinsurerName());
             r.comments = c.reinsurerName();
             return true;
         }},
        // Its only check is the dates: a reinsurer left empty simply matches no rows.
        {"BestOffersBetween", "BestOffers",
         [](Checked& c, PreparedRun& r) {
             if (!c.dates(r)) return false;
             r.statement = BestOffersBetween(c.reinsurerName(), c.range());
             r.comments = c.reinsurerName() + QStringLiteral(" with last response") + c.between();
             return true;
         }},
    };
    return rules;
}

}  // namespace

// A refused run comes back with a message and an empty templateName, which is how callers can tell
// it apart from a prepared one.
PreparedRun PrepareRun(const QString& reportName, const ReportFilters& filters) {
    PreparedRun run;
    for (const RunRule& rule : runRules()) {
        if (reportName != QLatin1String(rule.name)) continue;
        // A fresh Checked for each call, so no range from an earlier run carries over.
        Checked checked(filters);
        if (rule.build(checked, run)) run.templateName = QLatin1String(rule.templateName);
        return run;
    }
    // No rule has that name: only the message is set.
    run.message = kReportMessage;
    return run;
}

// An empty override means the default, the Reports folder under shared::ProgramFolder(); setting
// an empty folder restores that default.
QString ReportTemplateFolder() {
    return templateFolder().isEmpty() ? QDir(shared::ProgramFolder()).filePath(QStringLiteral("Reports"))
                                      : templateFolder();
}

// Takes effect for every later ReportTemplateFolder and ReportTemplatePath call.
void SetReportTemplateFolder(const QString& folder) { templateFolder() = folder; }

// Template names carry no extension: "BestOffers" resolves to BestOffers.xml in the template
// folder.
QString ReportTemplatePath(const QString& templateName) {
    return QDir(ReportTemplateFolder()).filePath(templateName + QStringLiteral(".xml"));
}

}  // namespace vantrel::reports
