/*
 * Sends a case. SendCase reads in one batch everything the case's request documents and jobs are
 * built from, optionally taking the case lock first. It builds each request's send job through
 * SendCaseRequest and, for reinsurers that poll, a polling job through BuildResponseRequest. The
 * jobs are written at the end by writeJobs, together first and then one by one when the joint
 * write fails for a job's own reason. Failures are collected under contact labels and shown in one
 * message after the writes; a building error is held and rethrown once what was built has been
 * queued.
 */
#include "console/data/Submission.h"

#include <QStringList>
#include <QVector>
#include <exception>

#include "console/data/CaseLock.h"
#include "console/data/CasesDocument.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ResponseRequest.h"
#include "console/data/SubmissionReaders.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

// labelOf reads these three columns at first, first+1 and first+2. Every user appends
// ReinsurerContactID after them, at first+3, which tells whether a contact row was found.
const QString kLabelColumns = QStringLiteral("Reinsurer.Name, ReinsurerContact.FirstName, ReinsurerContact.LastName");
const QString kLabelJoin = QStringLiteral(
    "LEFT JOIN Reinsurer ON Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID ");

// "Northgate Re, Mara Testwood" from a row of kLabelColumns; "contact 7" without one.
QString labelOf(const db::Recordset& rs, qsizetype row, int first, qint64 contactId) {
    // A missing row, or a null contact ID from a LEFT JOIN that matched nothing, falls back to the
    // number. With an empty last name, "%1 %2" leaves a trailing space that trimmed() removes.
    if (row < 0 || rs.at(row, first + 3).isNull()) return QStringLiteral("contact %1").arg(contactId);
    const QString person = QStringLiteral("%1 %2").arg(rs.at(row, first + 1).toString(), rs.at(row, first + 2).toString()).trimmed();
    return QStringLiteral("%1, %2").arg(rs.at(row, first).toString(), person);
}

// "Northgate Re, Mara Testwood" for the collected-failure message.
QString contactLabel(qint64 contactId) {
    // Any Error from the read falls back to the plain label, because the label only decorates a
    // failure message and must not raise a second failure.
    try {
        const db::Recordset rs =
            OpenRecordset(QStringLiteral("SELECT ") + kLabelColumns + QStringLiteral(", ReinsurerContact.ReinsurerContactID FROM "
                                                                                     "ReinsurerContact ") +
                              kLabelJoin + QStringLiteral("WHERE ReinsurerContact.ReinsurerContactID = ?"),
                          {contactId});
        return labelOf(rs, rs.isEmpty() ? -1 : 0, 0, contactId);
    } catch (const Error&) {
    }
    return QStringLiteral("contact %1").arg(contactId);
}

// Only requests of active reinsurers are sent. Without a contact, the case's pending requests are
// taken; with one, every request of that contact in the case is taken, whatever its status.
// Ordering by RequestID keeps the send order stable.
db::Statement requestsToSend(const QString& CaseID, const QString& ContactID) {
    const QString base = QStringLiteral(
        "SELECT Request.RequestID, Request.CaseID, Request.ContactID, Reinsurer.ExtranetPolling FROM Request "
        "INNER JOIN Reinsurer ON Reinsurer.ReinsurerID = Request.ReinsurerID WHERE Reinsurer.Active = 1 AND "
        "Request.CaseID = ? ");
    if (ContactID.isEmpty()) {
        return {base + QStringLiteral("AND Request.StatusCode = ? ORDER BY Request.RequestID"),
                {KeyFromText(CaseID), schema::request_status::kPending}};
    }
    return {base + QStringLiteral("AND Request.ContactID = ? ORDER BY Request.RequestID"), {KeyFromText(CaseID), KeyFromText(ContactID)}};
}

// The contacts of pending requests whose reinsurer is not active, each with its label's columns.
db::Statement inactiveContacts(qint64 caseId) {
    // COALESCE counts a NULL Active as inactive, DISTINCT gives one row per contact, and the LEFT
    // JOIN keeps a contact whose row is gone so that it is labelled by number.
    return {QStringLiteral("SELECT r.ContactID, ") + kLabelColumns +
                QStringLiteral(", ReinsurerContact.ReinsurerContactID FROM (SELECT DISTINCT Request.ContactID FROM Request "
                               "INNER JOIN Reinsurer ON Reinsurer.ReinsurerID = Request.ReinsurerID WHERE "
                               "COALESCE(Reinsurer.Active, 0) <> 1 AND Request.CaseID = ? AND Request.StatusCode = ?) r "
                               "LEFT JOIN ReinsurerContact ON ReinsurerContact.ReinsurerContactID = r.ContactID ") +
                kLabelJoin + QStringLiteral("ORDER BY r.ContactID"),
            {caseId, schema::request_status::kPending}};
}

QStringList inactiveLabels(const db::Recordset& rs) {
    QStringList contacts;
    // The label columns start at 1 because column 0 holds r.ContactID.
    for (qsizetype row = 0; row < rs.recordCount(); ++row) contacts << labelOf(rs, row, 1, rs.at(row, 0).toLongLong());
    return contacts;
}

void reportUnqueued(const QStringList& failures) {
    if (failures.isEmpty()) return;
    prompt::MsgBox(QStringLiteral("These requests were not queued for sending:\r\n\r\n") + failures.join(QStringLiteral("\r\n")),
                   QStringLiteral("Send Case"), prompt::Icon::Critical, prompt::Buttons::Ok);
}

// Writes the jobs of a submission in one change; when that fails for a reason of a job's own, each
// job on its own, so that one bad job cannot keep the others from being queued. A lost connection
// or a crossing ends the whole: written alone, the jobs would be half a submission.
void writeJobs(const QVector<QueuedJob>& sendJobs, const QVector<QueuedJob>& pollJobs, QStringList& failures,
               SendOutcome& outcome) {
    // The send statements (the Request update, then XMLSendQueue) come before the polling upserts.
    std::vector<db::Statement> writes = SendJobStatements(sendJobs);
    for (db::Statement& s : PollJobStatements(pollJobs)) writes.push_back(std::move(s));
    if (writes.empty()) return;
    try {
        InTransaction([&] {
            // The last one's answer says how they all went while they can still be undone alone.
            for (std::size_t i = 0; i + 1 < writes.size(); ++i) ExecuteSQLLater(writes[i].sql, writes[i].params);
            ExecuteSQL(writes.back().sql, writes.back().params);
        });
        // A submission with only polling jobs does not count as queued.
        outcome.anyQueued = outcome.anyQueued || !sendJobs.isEmpty();
        return;
    } catch (const Error& e) {
        if (EndsTheCommand(e)) throw;
    }
    // Each job gets its own transaction. A failed send job is reported with its request and added
    // to unqueued; a failed polling job is only reported.
    for (const QueuedJob& job : sendJobs) {
        try {
            WriteSendJobs({job});
            outcome.anyQueued = true;
        } catch (const Error& e) {
            if (EndsTheCommand(e)) throw;
            failures << QStringLiteral("%1 (request %2): %3")
                            .arg(contactLabel(job.contactId), QString::number(job.requestId), e.description());
            outcome.unqueued << job.requestId;
        }
    }
    for (const QueuedJob& job : pollJobs) {
        try {
            WritePollJobs({job});
        } catch (const Error& e) {
            if (EndsTheCommand(e)) throw;
            failures << QStringLiteral("%1 (polling job): %2").arg(contactLabel(job.contactId), e.description());
        }
    }
}

}  // namespace

SendOutcome SendCase(const QString& CaseID, const QString& ContactID, const SendOptions& options) {
    const qint64 caseId = KeyFromText(CaseID);
    SendOutcome outcome;
    // What the documents and jobs of every request are built from, read at once with the case taken
    // first: none of it waits for an answer of another.
    ReadBatch read;
    std::optional<std::size_t> lock;
    // The lock statement is added first, so the case is taken before the other reads.
    if (options.lockCase) lock = read.add(LockCaseStatement(dbConn(), caseId));
    const std::size_t toSend = read.add(requestsToSend(CaseID, ContactID));
    const std::size_t parties = read.add(CasePartiesStatement(caseId));
    std::vector<db::Statement> responseParts = CaseResponsePartsStatements(CaseID);
    const std::size_t caseRows = read.add(std::move(responseParts.at(0)));
    const std::size_t pollers = read.add(std::move(responseParts.at(1)));
    const CasePartReads part = AddCasePartReads(read, caseId);
    const std::size_t requestRows = read.add(CaseRequestsForSendingStatement(caseId));
    const std::size_t contactRows = read.add(CaseRequestReinsurerContactsStatement(caseId));
    std::vector<std::size_t> settings;
    // The indices are kept in statements() order, so SendSettings::from receives the rows as it
    // expects.
    for (db::Statement& s : SendSettings::statements()) settings.push_back(read.add(std::move(s)));
    // Submitting leaves pending requests pending and reinsurers as they are: what Submit tells
    // afterwards is so now.
    std::optional<std::size_t> pending, inactive;
    if (options.submitChecks) {
        pending = read.add({QStringLiteral("SELECT RequestID FROM Request WHERE CaseID = ? AND StatusCode = ? LIMIT 1"),
                            {caseId, schema::request_status::kPending}});
        inactive = read.add(inactiveContacts(caseId));
    }
    std::vector<std::size_t> alsoRead;
    // The caller's extra statements run in the same batch and come back in outcome.alsoRead in the
    // order given, even when the case turns out to be gone.
    for (const db::Statement& s : options.alsoRead) alsoRead.push_back(read.add(s));
    read.run();
    for (const std::size_t i : alsoRead) outcome.alsoRead.push_back(read[i]);
    // When the lock is not taken, nothing is built or written.
    if (lock && !TookCaseLock(dbConn(), caseId, read[*lock])) {
        outcome.caseGone = true;
        return outcome;
    }
    if (pending) outcome.pendingLeft = !read[*pending].isEmpty();
    if (inactive) outcome.inactiveLeftOut = inactiveLabels(read[*inactive]);

    const db::Recordset requests = read[toSend];
    QStringList failures;
    SubmissionContext context;
    // With deferred writes, the send jobs collect in context.sendJobs and are written together
    // below.
    context.deferWrites = true;
    std::vector<db::Recordset> settingRows;
    for (const std::size_t i : settings) settingRows.push_back(read[i]);
    context.settings = SendSettings::from(settingRows);
    TakeCaseParties(read[parties], context.parties);
    context.builder.preload(caseId, {read[caseRows], CasePartFrom(read, part), read[requestRows], read[contactRows]});
    ResponseCache responses;
    TakeCaseResponseParts(CaseID, read[caseRows], read[pollers], responses);
    responses.companies.insert(CaseID, read[part.company]);
    // Polling jobs carry the same proxy settings as send jobs.
    responses.proxies = context.settings->proxies;
    QVector<QueuedJob> pollJobs;
    std::exception_ptr error;
    {
        // The messages wait until the jobs are written, so no write lock is held while one waits.
        prompt::MessageHold hold;
        try {
            for (db::Recordset rs = requests; !rs.eof(); rs.moveNext()) {
                const QString requestId = rs.value("RequestID").toString();
                QString reason;
                // A failure that gives no reason is neither reported nor counted as unqueued.
                if (!SendCaseRequest(requestId, &reason, &context, rs.value("CaseID").toString()) && !reason.isEmpty()) {
                    failures << QStringLiteral("%1 (request %2): %3")
                                    .arg(contactLabel(rs.value("ContactID").toLongLong()), requestId, reason);
                    outcome.unqueued << rs.value("RequestID").toLongLong();
                }
                const QVariant polling = rs.value("ExtranetPolling");
                // A polling job is built whenever ExtranetPolling is 1, whether or not the send
                // succeeded; null or any other value builds none.
                if (!polling.isNull() && polling.toInt() == 1) {
                    const std::optional<QueuedJob> job =
                        BuildResponseRequest(rs.value("CaseID").toString(), rs.value("ContactID").toString(), &responses);
                    if (job) pollJobs << *job;
                }
            }
        } catch (const Error& e) {
            // A command-ending error leaves at once, so nothing that was built gets written.
            if (EndsTheCommand(e)) throw;
            // What was built before the error is queued all the same.
            error = std::current_exception();
        } catch (...) {
            // Any other exception is held in the same way, so the jobs built so far are still
            // written.
            error = std::current_exception();
        }
        // The jobs are written before the hold is released, and the collected failures are shown
        // only after that.
        writeJobs(context.sendJobs, pollJobs, failures, outcome);
        hold.release();
        reportUnqueued(failures);
    }
    if (error) std::rethrow_exception(error);
    return outcome;
}

// The same request query as SendCase, read on its own.
db::Recordset GetRequestsToSend(const QString& CaseID, const QString& ContactID) {
    const db::Statement s = requestsToSend(CaseID, ContactID);
    return OpenRecordset(s.sql, s.params);
}

}  // namespace vantrel::data
