// Benchmarks of the operations a user of the case window waits for, through the real data
// services, on a database made by VantrelBenchGenerate. See bench/README.md.
//
//   VantrelBench --connection "Provider=SQLite; Data Source=/tmp/vantrel-bench-1.db;" [benchmark flags]
//   VantrelBench --connection "..." --print-sql      the list and search statements, values inlined
//   VantrelBench --connection "..." --twins [--rounds N] [--only NAME]   lists and searches against
//                                                           their API twins (NAME: part of a name)
//   VantrelBench --connection "..." --case-twins [--rounds N] [--only NAME] [--show-statements]
//                                                           the single-case operations against the engine
//                                                           twins of what they send, with and without locks
//   VantrelBench --connection "..." --memory [--rounds N]  what a list adds to the peak resident memory
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "benchmarks/ApiTwins.h"
#include "benchmarks/BenchCaseWindow.h"
#include "benchmarks/CaseTwins.h"
#include "benchmarks/Spread.h"
#include "console/data/Applicants.h"
#include "console/data/Benefits.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/MyCases.h"
#include "console/data/Requests.h"
#include "console/data/Responses.h"
#include "console/data/Submission.h"
#include "platform/core/Error.h"
#include "platform/db/Currency.h"
#include "platform/db/ConnectionString.h"
#include "platform/prompt/Prompts.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"

using namespace vantrel;

namespace {

// Any prompt during a benchmark means the subject case is not what it should be.
class FailingPrompter final : public prompt::Prompter {
public:
    int seen = 0;
    QString last;
    prompt::Answer message(const prompt::Prompt& p) override {
        ++seen;
        last = p.text;
        return prompt::Answer::Ok;
    }
    QString input(const prompt::Prompt&) override { return QString(); }
    QString file(const prompt::Prompt&) override { return QString(); }
    int dialog(QObject*) override { return 0; }
};

struct Subject {
    QString caseId;
    QVector<qint64> applicants;
    QString surnamePrefix;
    QString applicationPrefix;
    QString applicationId;
    qint64 underwriter = 0;
    std::vector<qint64> deletable;  // the highest keys first
    std::size_t nextDeletable = 0;
};

Subject g_subject;
bench::BenchCaseWindow* g_window = nullptr;
// The case the operations work on, as the window holds it.
data::CaseState g_case;
FailingPrompter g_prompter;

db::Recordset query(const QString& sql, const QVariantList& params = {}) { return data::OpenRecordset(sql, params); }

// A case with two applicants and four contacts, the same on every run (the delete benchmark takes
// the cases with the highest keys).
void chooseSubject() {
    const db::Recordset c = query(
        "SELECT Applicant.CaseID FROM Applicant WHERE Applicant.CaseID >= 1000 GROUP BY Applicant.CaseID "
        "HAVING count(*) = 2 ORDER BY Applicant.CaseID LIMIT 1");
    g_subject.caseId = c.value(0).toString();
    for (db::Recordset a = query("SELECT ApplicantID, Surname FROM Applicant WHERE CaseID = ? ORDER BY ApplicantID",
                                 {g_subject.caseId.toLongLong()});
         !a.eof(); a.moveNext()) {
        g_subject.applicants << a.value(0).toLongLong();
        if (g_subject.surnamePrefix.isEmpty()) g_subject.surnamePrefix = a.value(1).toString().left(3);
    }
    const db::Recordset header = query("SELECT ApplicationID, CedingUWContactID FROM CedingCase WHERE CaseID = ?",
                                       {g_subject.caseId.toLongLong()});
    g_subject.applicationId = header.value(0).toString();
    g_subject.applicationPrefix = g_subject.applicationId.left(g_subject.applicationId.size() - 2);
    g_subject.underwriter = header.value(1).toLongLong();
    for (db::Recordset d = query("SELECT CaseID FROM CedingCase ORDER BY CaseID DESC LIMIT 1000"); !d.eof(); d.moveNext()) {
        g_subject.deletable.push_back(d.value(0).toLongLong());
    }
}

// The six single-case operations, each one run of what the window does: the benchmarks time them,
// and the engine twins send again what they sent.
void loadCase() {
    g_case.plngCaseID = g_subject.caseId;
    data::GetCaseSpecificInfo(g_case);
    data::GetCaseContactInfo(g_case);
    data::GetInternalComments(g_case);
    data::GetCaseImages(g_case);
    data::GetCaseContactIDs(g_case);
    for (db::Recordset ids = data::GetCaseApplicantIDs(g_case); !ids.eof(); ids.moveNext()) {
        g_case.mlngApplicantID = ids.value(0).toLongLong();
        data::GetCurrentApplicant(g_case);
        data::GetCurrentApplicantImpairments(g_case);
        data::GetApplicantBenefits(g_case, g_case.mlngApplicantID);
    }
    db::Recordset list;
    if (data::GetCaseBenefitReinsurerList(g_case, list)) {
        QSet<QString> seen;
        for (; !list.eof(); list.moveNext()) {
            const QString key = list.value("ApplicantID").toString() + "/" + list.value("BenefitID").toString();
            if (seen.contains(key)) continue;
            seen.insert(key);
            db::Recordset responses;
            data::GetResponsesForBenefit(responses, list.value("ApplicantID").toString(), g_subject.caseId,
                                         list.value("BenefitID").toString());
        }
    }
}

// What the Applicant tab saves of the subject's first applicant: its own fields, one impairment, the
// case's documents and "Refer To".
struct ApplicantSave {
    struct Document {
        QString path;
        QString fileName;
        int original = 0;
        QString status;
    };
    data::ApplicantFields fields;
    QString impairment;
    QList<Document> documents;
    QString referredTo;
};

const ApplicantSave& applicantSave() {
    static const ApplicantSave save = [] {
        g_case.plngCaseID = g_subject.caseId;
        g_case.mlngApplicantID = g_subject.applicants.first();
        const db::Recordset a = data::GetCurrentApplicant(g_case);
        ApplicantSave out;
        data::ApplicantFields& f = out.fields;
        f.FirstName = a.value("FirstName").toString();
        f.Surname = a.value("Surname").toString();
        f.MiddleName = a.value("MiddleName").toString();
        f.NationalIdentifier = a.value("NationalIdentifier").toString();
        f.DOB = db::Recordset::toDateTime(a.value("DOB")).date();
        f.BirthCountryCode = a.value("BirthCountryCode").toString();
        f.BirthStateCode = a.value("BirthStateCode").toString();
        f.ResidenceCountryCode = a.value("ResidenceCountryCode").toString();
        f.ResidenceStateCode = a.value("ResidenceStateCode").toString();
        f.PlanName = query("SELECT PlanName FROM Plans ORDER BY PlanID").value(0).toString();
        out.impairment = query("SELECT Description FROM ImpairmentRef ORDER BY ImpairmentID").value(0).toString();
        for (db::Recordset d = data::GetCaseImages(g_case); !d.eof(); d.moveNext()) {
            out.documents.append({d.value("Path").toString(), d.value("FileName").toString(), d.value("OriginalFlag").toInt(),
                                  d.value("Status").toString()});
        }
        out.referredTo = data::GetCaseSpecificInfo(g_case).value("ReferredTo").toString();
        return out;
    }();
    return save;
}

// The window's writes of a stored case begin by finding the case (and the applicant they write).
bool lockShownCase(qint64 applicantId) {
    const qint64 caseKey = g_subject.caseId.toLongLong();
    return data::LockCase(data::dbConn(), caseKey) && data::LockApplicant(data::dbConn(), caseKey, applicantId);
}

// As the Applicant tab saves an applicant it shows: one transaction, "Refer To" in a savepoint.
bool saveApplicant() {
    const ApplicantSave& save = applicantSave();
    g_case.plngCaseID = g_subject.caseId;
    g_case.mlngApplicantID = g_subject.applicants.first();
    return data::InTransaction([&] {
        if (!lockShownCase(g_case.mlngApplicantID)) return false;
        if (!data::UpdateApplicant(g_case, g_case.mlngApplicantID, save.fields)) return false;
        if (!data::DeleteCurrentApplicantImpairments(g_case)) return false;
        if (!data::AddCurrentApplicantImpairment(g_case, save.impairment)) return false;
        data::DeleteCaseImages(g_case);
        for (const ApplicantSave::Document& d : save.documents) {
            if (!data::AddCaseImage(g_case, d.path, d.fileName, d.original, d.status)) return false;
        }
        data::InTransaction([&] { data::SaveReferredTo(g_case, save.referredTo); });
        return true;
    });
}

bool numberCheck() { return data::ApplicationNumberExists(g_subject.applicationId); }

// Beside the six: what the Benefit tab saves of one benefit row of the first applicant, as it
// stands, with the case's comments, in the tab's one transaction that begins by finding the case
// and the applicant.
struct BenefitSave {
    int benefitRefId = 0;
    db::Currency amount;
    QString userDefText;
    double userDefNumber = 0;
    QString comments;
};

const BenefitSave& benefitSave() {
    static const BenefitSave save = [] {
        const db::Recordset b = query(
            "SELECT BenefitRefID, ReinsuranceAmt, UserDefText, UserDefNumber FROM CedingCaseBenefit WHERE CaseID = ? AND "
            "ApplicantID = ? ORDER BY CedingCaseBenefitID",
            {g_subject.caseId.toLongLong(), g_subject.applicants.first()});
        BenefitSave out;
        out.benefitRefId = b.value(0).toInt();
        out.amount = db::Currency::parse(b.value(1).toString()).value_or(db::Currency());
        out.userDefText = b.value(2).toString();
        out.userDefNumber = b.value(3).toDouble();
        out.comments = query("SELECT InternalComments FROM CedingCase WHERE CaseID = ?", {g_subject.caseId.toLongLong()})
                           .value(0)
                           .toString();
        return out;
    }();
    return save;
}

bool saveBenefit() {
    const BenefitSave& save = benefitSave();
    g_case.plngCaseID = g_subject.caseId;
    return data::InTransaction([&] {
        return lockShownCase(g_subject.applicants.first()) &&
               data::SaveBenefitWithRateID(g_case, g_subject.applicants.first(), save.benefitRefId, std::nullopt,
                                           save.amount, save.userDefText, save.userDefNumber, save.comments);
    });
}

qsizetype benefitList() {
    g_case.plngCaseID = g_subject.caseId;
    db::Recordset rs;
    data::GetCaseBenefitReinsurerList(g_case, rs);
    return rs.recordCount();
}

// The subject case offered to a fifth contact, the first time only; "" when it is offered to five.
QString offerToFiveContacts() {
    g_case.plngCaseID = g_subject.caseId;
    const db::Recordset extra = query(
        "SELECT ReinsurerContact.ReinsurerContactID FROM ReinsurerContact INNER JOIN Reinsurer ON "
        "Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID WHERE Reinsurer.Active = 1 AND Reinsurer.ExtranetPolling = 0 "
        "AND ReinsurerContact.ReinsurerContactID NOT IN (SELECT ContactID FROM Request WHERE CaseID = ?) "
        "ORDER BY ReinsurerContact.ReinsurerContactID LIMIT 1",
        {g_subject.caseId.toLongLong()});
    if (data::GetCaseContactIDs(g_case).recordCount() == 4) {
        for (db::Recordset b = data::GetCaseBenefitIDs(g_case); !b.eof(); b.moveNext()) {
            data::CreatePendingRequest(g_case, b.value(0).toLongLong(), extra.value(0).toLongLong());
        }
    }
    if (data::GetCaseContactIDs(g_case).recordCount() != 5) return QStringLiteral("the subject case is not offered to five contacts");
    return QString();
}

// Before each submission, untimed: every request of the subject case pending again.
int resetRequests() {
    const qint64 caseKey = g_subject.caseId.toLongLong();
    data::ExecuteSQL("UPDATE Request SET StatusCode = 'REQUEST_PENDING' WHERE CaseID = ?", {caseKey});
    return query("SELECT count(*) FROM Request WHERE CaseID = ?", {caseKey}).value(0).toInt();
}

void submitCase() {
    g_case.plngCaseID = g_subject.caseId;
    data::MarkCaseSubmitted(g_case, *g_window);
    data::SendCase(g_subject.caseId, QString());
}

void deleteCase(qint64 caseKey) { data::DeleteCase(QString::number(caseKey)); }

void BM_LoadCase(benchmark::State& state) {
    for (auto _ : state) loadCase();
}

void BM_SaveApplicant(benchmark::State& state) {
    applicantSave();
    for (auto _ : state) {
        if (!saveApplicant()) state.SkipWithError("the applicant was not saved");
    }
}

void BM_SaveBenefit(benchmark::State& state) {
    benefitSave();
    for (auto _ : state) {
        if (!saveBenefit()) state.SkipWithError("the benefit was not saved");
    }
}

void BM_ApplicationNumberExists(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(numberCheck());
}

void BM_SearchBySurname(benchmark::State& state) {
    for (auto _ : state) state.counters["rows"] = data::FindCasesBySurname(g_subject.surnamePrefix).recordCount();
}

void BM_SearchByApplicationNumber(benchmark::State& state) {
    for (auto _ : state) state.counters["rows"] = data::FindCasesByApplicationNumber(g_subject.applicationPrefix).recordCount();
}

data::QueueListQuery listQuery(int level, bool viewAll) {
    data::QueueListQuery q;
    q.AccessLevel = level;
    q.ContactID = g_subject.underwriter;
    q.ViewAll = viewAll;
    return q;
}

void BM_Submissions(benchmark::State& state) {
    const data::QueueListQuery q = listQuery(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) state.counters["rows"] = data::LoadMyCasesRows(q).recordCount();
}

void BM_Replies(benchmark::State& state) {
    const data::QueueListQuery q = listQuery(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) state.counters["rows"] = data::LoadRepliesRows(q).recordCount();
}

// Every cell of the administrator's whole Submissions list read once, as a grid showing all of it.
void BM_ReadEveryCell(benchmark::State& state) {
    const db::Recordset rs = data::LoadMyCasesRows(listQuery(1, true));
    for (auto _ : state) {
        qsizetype nulls = 0;
        for (qsizetype row = 0; row < rs.recordCount(); ++row) {
            for (int column = 0; column < rs.fieldCount(); ++column) nulls += rs.at(row, column).isNull();
        }
        benchmark::DoNotOptimize(nulls);
    }
    state.counters["cells"] = static_cast<double>(rs.recordCount() * rs.fieldCount());
}

void BM_CaseBenefitReinsurerList(benchmark::State& state) {
    for (auto _ : state) state.counters["rows"] = static_cast<double>(benefitList());
}

// Submit of the subject case offered to five contacts: every request built and queued.
void BM_SubmitCaseToFiveContacts(benchmark::State& state) {
    // The benchmark function runs more than once: the fifth contact is added the first time only.
    const QString problem = offerToFiveContacts();
    if (!problem.isEmpty()) state.SkipWithError(qPrintable(problem));
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        requests = resetRequests();
        state.ResumeTiming();
        submitCase();
    }
    state.counters["requests"] = requests;
    if (g_prompter.seen) state.SkipWithError(qPrintable(g_prompter.last));
}

// The next case to delete, the highest key first; 0 when none is left.
qint64 takeDeletable() {
    return g_subject.nextDeletable < g_subject.deletable.size() ? g_subject.deletable[g_subject.nextDeletable++] : 0;
}

void BM_DeleteCase(benchmark::State& state) {
    for (auto _ : state) {  // every repetition deletes cases of its own
        const qint64 caseKey = takeDeletable();
        if (!caseKey) {
            state.SkipWithError("no cases left to delete");
            break;
        }
        deleteCase(caseKey);
    }
}

// An underwriter's working mix, one case's worth: search, open, save the Applicant and Benefit
// tabs, the two own-cases lists, submit. Run through a transaction pooler it shows what the pooler
// costs, as every statement then crosses it.
void BM_DaysMix(benchmark::State& state) {
    applicantSave();
    benefitSave();
    const QString problem = offerToFiveContacts();
    if (!problem.isEmpty()) state.SkipWithError(qPrintable(problem));
    const data::QueueListQuery own = listQuery(3, false);
    for (auto _ : state) {
        state.PauseTiming();
        resetRequests();
        state.ResumeTiming();
        benchmark::DoNotOptimize(data::FindCasesBySurname(g_subject.surnamePrefix).recordCount());
        benchmark::DoNotOptimize(numberCheck());
        loadCase();
        if (!saveApplicant()) state.SkipWithError("the applicant was not saved");
        if (!saveBenefit()) state.SkipWithError("the benefit was not saved");
        benchmark::DoNotOptimize(data::LoadMyCasesRows(own).recordCount());
        benchmark::DoNotOptimize(data::LoadRepliesRows(own).recordCount());
        submitCase();
    }
    if (g_prompter.seen) state.SkipWithError(qPrintable(g_prompter.last));
}

// The list and search statements of the benchmarks, each with the product's own call.
struct ListStatement {
    QString name;
    QString sql;
    QVariantList params;
    std::function<db::Recordset()> product;
};

std::vector<ListStatement> listStatements() {
    std::vector<ListStatement> out;
    for (int level : {1, 3}) {
        for (bool viewAll : {true, false}) {
            const data::QueueListQuery q = listQuery(level, viewAll);
            const QString tag = QStringLiteral("/%1/%2").arg(QString::number(level), QString::number(viewAll ? 1 : 0));
            out.push_back({"BM_Submissions" + tag, data::QueueListStatement(data::QueueList::Submissions, q),
                           data::QueueListParameters(data::QueueList::Submissions, q), [q] { return data::LoadMyCasesRows(q); }});
            out.push_back({"BM_Replies" + tag, data::QueueListStatement(data::QueueList::Replies, q),
                           data::QueueListParameters(data::QueueList::Replies, q), [q] { return data::LoadRepliesRows(q); }});
        }
    }
    out.push_back({"BM_SearchBySurname", data::FindCasesBySurnameStatement(g_subject.surnamePrefix),
                   data::FindCasesBySurnameParameters(g_subject.surnamePrefix),
                   [] { return data::FindCasesBySurname(g_subject.surnamePrefix); }});
    out.push_back({"BM_SearchByApplicationNumber", data::FindCasesByApplicationNumberStatement(g_subject.applicationPrefix),
                   data::FindCasesByApplicationNumberParameters(g_subject.applicationPrefix),
                   [] { return data::FindCasesByApplicationNumber(g_subject.applicationPrefix); }});
    return out;
}

// The list and search statements with their values written in, for the engine's own client.
QString inlined(const QString& sql, const QVariantList& params) {
    QString out;
    int p = 0;
    for (const QChar ch : sql) {
        if (ch != QLatin1Char('?') || p >= params.size()) {
            out += ch;
            continue;
        }
        const QVariant v = params.at(p++);
        const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
        out += number ? v.toString() : QLatin1Char('\'') + v.toString().replace("'", "''") + QLatin1Char('\'');
    }
    return out;
}

void printStatements() {
    for (const ListStatement& s : listStatements()) {
        std::printf("%s\t%s;\n", qUtf8Printable(s.name), qUtf8Printable(inlined(s.sql, s.params)));
    }
}

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

using bench::Spread;
using bench::spreadOf;

// Each list and search through the product and through its API twin, in interleaved rounds after a
// warm-up (which order goes first alternates from round to round). A round of a short statement
// repeats it until it lasts about 20 ms; the figures are per run.
int compareWithTwins(const QString& connection, int rounds, const QString& only) {
    const std::unique_ptr<bench::ApiTwin> twin = bench::ApiTwin::open(connection, QDir::currentPath());
    std::printf("%-30s %8s %5s  %-28s %-28s %s\n", "statement", "rows", "runs", "product ms (min-max)",
                "API twin ms (min-max)", "ratio (min-max)");
    for (const ListStatement& s : listStatements()) {
        if (!s.name.contains(only)) continue;
        auto start = std::chrono::steady_clock::now();
        const qsizetype rows = s.product().recordCount();
        const double warm = microsecondsSince(start);
        const qint64 twinRows = twin->run(s.sql, s.params);
        if (twinRows != rows) {
            std::fprintf(stderr, "%s: the product read %lld rows, the twin %lld\n", qUtf8Printable(s.name),
                         static_cast<long long>(rows), static_cast<long long>(twinRows));
            return 1;
        }
        const int batch = std::max(1, static_cast<int>(20000 / std::max(warm, 1.0)));
        auto product = [&] {
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(s.product().recordCount());
            return microsecondsSince(start) / batch;
        };
        auto api = [&] {
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(twin->run(s.sql, s.params));
            return microsecondsSince(start) / batch;
        };
        std::vector<double> ours, theirs, ratios;
        for (int r = 0; r < rounds; ++r) {
            if (r % 2 == 0) {
                ours.push_back(product());
                theirs.push_back(api());
            } else {
                theirs.push_back(api());
                ours.push_back(product());
            }
            ratios.push_back(ours.back() / theirs.back());
        }
        const Spread a = spreadOf(ours), b = spreadOf(theirs), q = spreadOf(ratios);
        const auto cell = [](const Spread& x) {
            const auto ms = [](double us) { return QString::number(us / 1000, 'f', 3); };
            return QStringLiteral("%1 (%2-%3)").arg(ms(x.median), ms(x.low), ms(x.high));
        };
        std::printf("%-30s %8lld %5d  %-28s %-28s %.2f (%.2f-%.2f)\n", qUtf8Printable(s.name), static_cast<long long>(rows),
                    batch, qUtf8Printable(cell(a)), qUtf8Printable(cell(b)), a.median / b.median, q.low, q.high);
        std::fflush(stdout);
    }
    return 0;
}

// A single-case operation as the engine twins take it: its own untimed preparation before every
// run of either side, and the run itself for a case.
struct CaseOperation {
    QString name;
    std::function<void()> prepare;
    std::function<void(qint64)> run;
    bool takesCase = false;  // every run takes a case of its own (the delete)
};

std::vector<CaseOperation> caseOperations() {
    // Read before, so that no statement of them counts as the save's.
    applicantSave();
    benefitSave();
    const auto nothing = [] {};
    const auto check = [](bool ok, const char* what) {
        if (!ok) throw std::runtime_error(what);
    };
    return {
        {"BM_LoadCase", nothing, [](qint64) { loadCase(); }},
        {"BM_SaveApplicant", nothing, [check](qint64) { check(saveApplicant(), "the applicant was not saved"); }},
        {"BM_ApplicationNumberExists", nothing, [check](qint64) { check(numberCheck(), "the number was not found"); }},
        {"BM_CaseBenefitReinsurerList", nothing, [](qint64) { benchmark::DoNotOptimize(benefitList()); }},
        {"BM_SubmitCaseToFiveContacts", [] { resetRequests(); }, [](qint64) { submitCase(); }},
        {"BM_DeleteCase", nothing, [](qint64 caseKey) { deleteCase(caseKey); }, true},
        {"BM_SaveBenefit", nothing, [check](qint64) { check(saveBenefit(), "the benefit was not saved"); }},
    };
}

void printStatementsSent(const std::vector<bench::SentStatement>& statements) {
    for (const bench::SentStatement& s : statements) {
        QStringList values;
        for (const QVariant& v : s.values) values << (v.isNull() ? QStringLiteral("NULL") : v.toString().left(40));
        std::printf("    %s %s  [%s]\n", s.lock ? "lock" : "    ", qUtf8Printable(s.sql.left(160)),
                    qUtf8Printable(values.join(QStringLiteral(", "))));
    }
}

// Each single-case operation through the product, and what it sent straight through the engine's
// client library with and without the locks of the case and its applicants, in interleaved rounds
// after a warm-up (which side goes first turns from round to round). The statements are those the
// operation's warm-up run sent, recorded on the product's connection; a delete's are sent again
// with the key of another case. A round of a short operation repeats it until it lasts about
// 20 ms (a delete three times, each with a case of its own); the figures are per run.
int compareCaseOperations(const QString& connection, int rounds, const QString& only, bool show) {
    const std::unique_ptr<bench::ApiTwin> twin = bench::ApiTwin::open(connection, QDir::currentPath());
    const QString problem = offerToFiveContacts();
    if (!problem.isEmpty()) throw std::runtime_error(problem.toStdString());
    std::printf("%-28s %-12s %5s  %-26s %-26s %-18s %-26s %-28s %-26s %s\n", "operation", "sent (locks)", "runs",
                "product ms (low to high)", "engine twin ms", "ratio (low-high)", "twin without locks ms",
                "twin less twin without locks", "the locks as sent ms", "locks/twin");
    for (const CaseOperation& op : caseOperations()) {
        if (!op.name.contains(only)) continue;
        const qint64 recordedKey = op.takesCase ? takeDeletable() : g_subject.caseId.toLongLong();
        if (!recordedKey) throw std::runtime_error("no cases left to delete");
        std::vector<bench::SentStatement> sent;
        op.prepare();
        auto start = std::chrono::steady_clock::now();
        {
            bench::StatementRecorder recorder(data::dbConn());
            op.run(recordedKey);
            sent = std::move(recorder.statements);
        }
        double warm = microsecondsSince(start);
        if (!op.takesCase) {
            // The first run reads what no cache holds yet: the size of a round is taken from a second.
            op.prepare();
            start = std::chrono::steady_clock::now();
            op.run(recordedKey);
            warm = microsecondsSince(start);
        }
        const auto statementsFor = [&](qint64 key) { return op.takesCase ? bench::forAnotherKey(sent, recordedKey, key) : sent; };
        const auto nextKey = [&] {
            const qint64 key = op.takesCase ? takeDeletable() : recordedKey;
            if (!key) throw std::runtime_error("no cases left to delete");
            return key;
        };
        for (bool withoutLocks : {false, true}) {
            op.prepare();
            twin->replay(statementsFor(nextKey()), withoutLocks);
        }
        const int batch = op.takesCase ? 3 : std::max(1, static_cast<int>(20000 / std::max(warm, 1.0)));
        // Each side: batch runs, each prepared untimed; the time of one run. The twin also tells the
        // time its locks took.
        double locksSent = 0;
        const auto side = [&](int which) {
            double total = 0;
            for (int i = 0; i < batch; ++i) {
                op.prepare();
                const qint64 key = nextKey();
                if (which == 0) {
                    start = std::chrono::steady_clock::now();
                    op.run(key);
                } else {
                    const std::vector<bench::SentStatement> statements = statementsFor(key);
                    start = std::chrono::steady_clock::now();
                    const double locks = twin->replay(statements, which == 2);
                    if (which == 1) locksSent += locks;
                }
                total += microsecondsSince(start);
            }
            return total / batch;
        };
        std::vector<double> times[3], ratios, differences, sentTimes;
        for (int r = 0; r < rounds; ++r) {
            double t[3];
            locksSent = 0;
            for (int k = 0; k < 3; ++k) {
                const int which = (r + k) % 3;
                t[which] = side(which);
            }
            for (int k = 0; k < 3; ++k) times[k].push_back(t[k]);
            ratios.push_back(t[0] / t[1]);
            differences.push_back(t[1] - t[2]);
            sentTimes.push_back(locksSent / batch);
        }
        const bench::StatementCounts counts = bench::countStatements(sent);
        const auto ms = [](double us) { return QString::number(us / 1000, 'f', std::abs(us) < 100 ? 4 : 3); };
        const auto cell = [&](const Spread& x) { return QStringLiteral("%1 (%2 to %3)").arg(ms(x.median), ms(x.low), ms(x.high)); };
        const Spread product = spreadOf(times[0]), engine = spreadOf(times[1]), bare = spreadOf(times[2]);
        const Spread ratio = spreadOf(ratios), difference = spreadOf(differences), locks = spreadOf(sentTimes);
        const QString what = QStringLiteral("%1 (%2)").arg(counts.statements).arg(counts.locks);
        std::printf("%-28s %-12s %5d  %-26s %-26s %-18s %-26s %-28s %-26s %.1f%%\n", qUtf8Printable(op.name),
                    qUtf8Printable(what), batch, qUtf8Printable(cell(product)), qUtf8Printable(cell(engine)),
                    qUtf8Printable(QStringLiteral("%1 (%2-%3)")
                                       .arg(QString::number(product.median / engine.median, 'f', 2),
                                            QString::number(ratio.low, 'f', 2), QString::number(ratio.high, 'f', 2))),
                    qUtf8Printable(cell(bare)), qUtf8Printable(cell(difference)), qUtf8Printable(cell(locks)),
                    100 * locks.median / engine.median);
        if (show) {
            std::printf("    %d transactions, %d savepoints\n", counts.transactions, counts.savepoints);
            printStatementsSent(sent);
        }
        std::fflush(stdout);
    }
    if (g_prompter.seen) {
        std::fprintf(stderr, "a prompt was shown: %s\n", qUtf8Printable(g_prompter.last));
        return 1;
    }
    return 0;
}

long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

const char* const kMemoryVariants[] = {"none", "own", "all", "api-all"};

// One process's part of the memory figures: the same set-up every time, then the variant's list
// loaded and held (none, the own cases of the busiest underwriter, every submission, or every
// submission through the API twin with the engine's whole result held); prints the rows and the peak
// resident memory in kB.
int memoryProbe(const QString& connection, const QString& variant) {
    const std::unique_ptr<bench::ApiTwin> twin = bench::ApiTwin::open(connection, QDir::currentPath());
    const db::Recordset busiest = query(
        "SELECT CedingUWContactID, count(*) FROM CedingCase GROUP BY CedingUWContactID ORDER BY count(*) DESC LIMIT 1");
    data::QueueListQuery own = listQuery(3, true);
    own.ContactID = busiest.value(0).toLongLong();
    const data::QueueListQuery all = listQuery(1, true);
    db::Recordset held;
    qint64 rows = 0;
    if (variant == QLatin1String("own")) {
        held = data::LoadMyCasesRows(own);
        rows = held.recordCount();
    } else if (variant == QLatin1String("all")) {
        held = data::LoadMyCasesRows(all);
        rows = held.recordCount();
    } else if (variant == QLatin1String("api-all")) {
        rows = twin->runAndHold(data::QueueListStatement(data::QueueList::Submissions, all),
                                data::QueueListParameters(data::QueueList::Submissions, all));
    } else if (variant != QLatin1String("none")) {
        std::fprintf(stderr, "unknown memory variant %s\n", qUtf8Printable(variant));
        return 2;
    }
    std::printf("%lld %ld\n", static_cast<long long>(rows), peakKilobytes());
    return 0;
}

// Peak memory by pairs of fresh processes: each variant's peak resident memory less that of the
// same run without a list (medians over the given number of rounds, the variants interleaved).
int measureMemory(const QString& connection, int rounds) {
    std::map<QString, std::vector<double>> peaks;
    std::map<QString, qint64> rows;
    for (int r = 0; r < rounds; ++r) {
        for (const char* variant : kMemoryVariants) {
            QProcess probe;
            probe.start(QCoreApplication::applicationFilePath(),
                        {"--connection", connection, "--memory-probe", QString::fromLatin1(variant)});
            if (!probe.waitForFinished(-1) || probe.exitCode() != 0) {
                std::fprintf(stderr, "memory probe %s failed: %s\n", variant, probe.readAllStandardError().constData());
                return 1;
            }
            const QList<QByteArray> out = probe.readAllStandardOutput().trimmed().split(' ');
            rows[variant] = out.value(0).toLongLong();
            peaks[variant].push_back(out.value(1).toDouble() / 1024);
        }
    }
    const double base = spreadOf(peaks["none"]).median;
    std::printf("without a list: peak %.1f MB (median of %d)\n", base, rounds);
    for (const char* variant : kMemoryVariants) {
        if (!std::strcmp(variant, "none")) continue;
        std::vector<double> added;
        for (int r = 0; r < rounds; ++r) added.push_back(peaks[variant][r] - peaks["none"][r]);
        const Spread s = spreadOf(added);
        const qint64 n = rows[variant];
        std::printf("%-8s %7lld rows: adds %.1f MB (%.1f-%.1f), %.2f MB per 10,000 rows\n", variant,
                    static_cast<long long>(n), s.median, s.low, s.high, n ? s.median * 10000 / n : 0.0);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QString connection, probe, only;
    bool print = false, memory = false, twins = false, caseTwins = false, show = false;
    int rounds = 0;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--connection") && i + 1 < argc) {
            connection = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--print-sql")) {
            print = true;
        } else if (!std::strcmp(argv[i], "--memory")) {
            memory = true;
        } else if (!std::strcmp(argv[i], "--twins")) {
            twins = true;
        } else if (!std::strcmp(argv[i], "--case-twins")) {
            caseTwins = true;
        } else if (!std::strcmp(argv[i], "--show-statements")) {
            show = true;
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--memory-probe") && i + 1 < argc) {
            probe = QString::fromLatin1(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    QCoreApplication app(restCount, rest.data());
    if (connection.isEmpty()) {
        std::fprintf(stderr, "usage: VantrelBench --connection \"Provider=...;\" [--print-sql | --twins [--only NAME] | --case-twins [--only NAME] [--show-statements] | --memory] [--rounds N] "
                     "[benchmark flags]\n");
        return 2;
    }
    // The program's folder holds config.xml naming the database, as for the real program.
    QTemporaryDir folder;
    shared::SetProgramFolder(folder.path());
    shared::EnsureConfigFile();
    shared::SaveConnectionString(connection);
    prompt::install(&g_prompter);
    bench::BenchCaseWindow window;
    g_window = &window;
    try {
        if (!data::EnsureConnectionOpen()) {
            data::dbConn().open(connection, QDir::currentPath());
        }
        chooseSubject();
        if (print) {
            printStatements();
            return 0;
        }
        if (!probe.isEmpty()) return memoryProbe(connection, probe);
        if (memory) return measureMemory(connection, rounds > 0 ? rounds : 5);
        if (twins) return compareWithTwins(connection, rounds > 0 ? rounds : 11, only);
        if (caseTwins) return compareCaseOperations(connection, rounds > 0 ? rounds : 21, only, show);
    } catch (const Error& e) {
        std::fprintf(stderr, "VantrelBench: %s\n", qUtf8Printable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VantrelBench: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "subject case %s, %s\n", qUtf8Printable(g_subject.caseId), qUtf8Printable(connection.section(';', 0, 0)));

    benchmark::RegisterBenchmark("BM_LoadCase", BM_LoadCase)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SaveApplicant", BM_SaveApplicant)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ApplicationNumberExists", BM_ApplicationNumberExists)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SearchBySurname", BM_SearchBySurname)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SearchByApplicationNumber", BM_SearchByApplicationNumber)->Unit(benchmark::kMillisecond);
    for (auto* b : {benchmark::RegisterBenchmark("BM_Submissions", BM_Submissions),
                    benchmark::RegisterBenchmark("BM_Replies", BM_Replies)}) {
        b->ArgNames({"level", "viewAll"})->Args({1, 1})->Args({1, 0})->Args({3, 1})->Args({3, 0})->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_ReadEveryCell", BM_ReadEveryCell)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CaseBenefitReinsurerList", BM_CaseBenefitReinsurerList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SubmitCaseToFiveContacts", BM_SubmitCaseToFiveContacts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DeleteCase", BM_DeleteCase)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SaveBenefit", BM_SaveBenefit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DaysMix", BM_DaysMix)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
