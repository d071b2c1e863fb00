// Benchmarks of the operations a user of the case window waits for, through the real data
// services, on a database made by VantrelBenchGenerate. See bench/README.md.
//
//   VantrelBench --connection "Provider=SQLite; Data Source=/tmp/vantrel-bench-1.db;" [benchmark flags]
//   VantrelBench --connection "..." --print-sql      the list and search statements, values inlined
//   VantrelBench --connection "..." --memory         peak memory of loading a list of about 10,000 rows
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "benchmarks/BenchCaseWindow.h"
#include "console/data/Applicants.h"
#include "console/data/Benefits.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/MyCases.h"
#include "console/data/Requests.h"
#include "console/data/Responses.h"
#include "console/data/Submission.h"
#include "platform/core/Error.h"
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
    std::vector<qint64> deletable;
};

Subject g_subject;
bench::BenchCaseWindow* g_window = nullptr;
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
    for (db::Recordset d = query("SELECT CaseID FROM CedingCase ORDER BY CaseID DESC LIMIT 200"); !d.eof(); d.moveNext()) {
        g_subject.deletable.push_back(d.value(0).toLongLong());
    }
}

void loadCase() {
    g_window->caseId = g_subject.caseId;
    data::GetCaseSpecificInfo();
    data::GetCaseContactInfo();
    data::GetInternalComments();
    data::GetCaseImages();
    data::GetCaseContactIDs();
    for (db::Recordset ids = data::GetCaseApplicantIDs(); !ids.eof(); ids.moveNext()) {
        g_window->applicantId = ids.value(0).toLongLong();
        data::GetCurrentApplicant();
        data::GetCurrentApplicantImpairments();
        data::GetApplicantBenefits(g_window->applicantId);
    }
    db::Recordset list;
    if (data::GetCaseBenefitReinsurerList(list)) {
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

void BM_LoadCase(benchmark::State& state) {
    for (auto _ : state) loadCase();
}

void BM_SaveApplicant(benchmark::State& state) {
    g_window->caseId = g_subject.caseId;
    g_window->applicantId = g_subject.applicants.first();
    const db::Recordset a = data::GetCurrentApplicant();
    data::ApplicantFields f;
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
    const QString impairment = query("SELECT Description FROM ImpairmentRef ORDER BY ImpairmentID").value(0).toString();
    for (auto _ : state) {
        if (!data::UpdateApplicant(g_window->applicantId, f)) state.SkipWithError("UpdateApplicant failed");
        data::DeleteCurrentApplicantImpairments();
        data::AddCurrentApplicantImpairment(impairment);
    }
}

void BM_ApplicationNumberExists(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(data::ApplicationNumberExists(g_subject.applicationId));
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

void BM_CaseBenefitReinsurerList(benchmark::State& state) {
    g_window->caseId = g_subject.caseId;
    for (auto _ : state) {
        db::Recordset rs;
        data::GetCaseBenefitReinsurerList(rs);
        state.counters["rows"] = rs.recordCount();
    }
}

// Submit of the subject case offered to five contacts: every request built and queued.
void BM_SubmitCaseToFiveContacts(benchmark::State& state) {
    g_window->caseId = g_subject.caseId;
    const qint64 caseKey = g_subject.caseId.toLongLong();
    const db::Recordset extra = query(
        "SELECT ReinsurerContact.ReinsurerContactID FROM ReinsurerContact INNER JOIN Reinsurer ON "
        "Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID WHERE Reinsurer.Active = 1 AND Reinsurer.ExtranetPolling = 0 "
        "AND ReinsurerContact.ReinsurerContactID NOT IN (SELECT ContactID FROM Request WHERE CaseID = ?) "
        "ORDER BY ReinsurerContact.ReinsurerContactID LIMIT 1",
        {caseKey});
    // The benchmark function runs more than once: the fifth contact is added the first time only.
    if (data::GetCaseContactIDs().recordCount() == 4) {
        for (db::Recordset b = data::GetCaseBenefitIDs(); !b.eof(); b.moveNext()) {
            data::CreatePendingRequest(b.value(0).toLongLong(), extra.value(0).toLongLong());
        }
    }
    if (data::GetCaseContactIDs().recordCount() != 5) state.SkipWithError("the subject case is not offered to five contacts");
    int requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        data::ExecuteSQL("UPDATE Request SET StatusCode = 'REQUEST_PENDING' WHERE CaseID = ?", {caseKey});
        requests = query("SELECT count(*) FROM Request WHERE CaseID = ?", {caseKey}).value(0).toInt();
        state.ResumeTiming();
        data::MarkCaseSubmitted();
        data::SendCase(g_subject.caseId, QString());
    }
    state.counters["requests"] = requests;
    if (g_prompter.seen) state.SkipWithError(qPrintable(g_prompter.last));
}

void BM_DeleteCase(benchmark::State& state) {
    static std::size_t next = 0;  // every repetition deletes cases of its own
    for (auto _ : state) {
        if (next >= g_subject.deletable.size()) {
            state.SkipWithError("no cases left to delete");
            break;
        }
        data::DeleteCase(QString::number(g_subject.deletable[next++]));
    }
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
    std::vector<std::pair<QString, QString>> lines;
    for (int level : {1, 3}) {
        for (bool viewAll : {true, false}) {
            const data::QueueListQuery q = listQuery(level, viewAll);
            const QString tag = QStringLiteral("/%1/%2").arg(level).arg(viewAll ? 1 : 0);
            lines.emplace_back("BM_Submissions" + tag, inlined(data::QueueListStatement(data::QueueList::Submissions, q),
                                                               data::QueueListParameters(data::QueueList::Submissions, q)));
            lines.emplace_back("BM_Replies" + tag, inlined(data::QueueListStatement(data::QueueList::Replies, q),
                                                           data::QueueListParameters(data::QueueList::Replies, q)));
        }
    }
    lines.emplace_back("BM_SearchBySurname", inlined(data::FindCasesBySurnameStatement(), {g_subject.surnamePrefix + "%"}));
    lines.emplace_back("BM_SearchByApplicationNumber",
                       inlined(data::FindCasesByApplicationNumberStatement(), {g_subject.applicationPrefix + "%"}));
    for (const auto& [name, sql] : lines) std::printf("%s\t%s;\n", qUtf8Printable(name), qUtf8Printable(sql));
}

long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// How much the peak resident memory grows while a list is loaded and held: the own-cases list of
// the busiest underwriter (about 10,000 rows at size 1) and the whole Submissions list.
void measureMemory() {
    const db::Recordset busiest = query(
        "SELECT CedingUWContactID, count(*) FROM CedingCase GROUP BY CedingUWContactID ORDER BY count(*) DESC LIMIT 1");
    data::QueueListQuery own = listQuery(3, true);
    own.ContactID = busiest.value(0).toLongLong();
    const data::QueueListQuery all = listQuery(1, true);
    for (const auto& [name, q] : {std::pair{"own cases of the busiest underwriter", own}, std::pair{"every submission", all}}) {
        data::LoadMyCasesRows(q);  // warms the connection and the statement cache
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");  // the peak starts again from the current size
        clear.close();
        const long before = peakKilobytes();
        const db::Recordset rows = data::LoadMyCasesRows(q);
        const long after = peakKilobytes();
        const double mb = (after - before) / 1024.0;
        std::printf("%s: %lld rows, peak resident memory grew by %.1f MB (%.1f MB per 10,000 rows)\n", name,
                    static_cast<long long>(rows.recordCount()), mb, rows.isEmpty() ? 0.0 : mb * 10000 / rows.recordCount());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QString connection;
    bool print = false, memory = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--connection") && i + 1 < argc) {
            connection = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--print-sql")) {
            print = true;
        } else if (!std::strcmp(argv[i], "--memory")) {
            memory = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    QCoreApplication app(restCount, rest.data());
    if (connection.isEmpty()) {
        std::fprintf(stderr, "usage: VantrelBench --connection \"Provider=...;\" [--print-sql | --memory] [benchmark flags]\n");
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
        if (memory) {
            measureMemory();
            return 0;
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "VantrelBench: %s\n", qUtf8Printable(e.description()));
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
    benchmark::RegisterBenchmark("BM_CaseBenefitReinsurerList", BM_CaseBenefitReinsurerList)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SubmitCaseToFiveContacts", BM_SubmitCaseToFiveContacts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DeleteCase", BM_DeleteCase)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
