#include "console/data/Submission.h"

#include <QStringList>
#include <QVector>
#include <exception>

#include "console/data/CasesDocument.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ResponseRequest.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

// "Northgate Re, Mara Testwood" for the collected-failure message.
QString contactLabel(qint64 contactId) {
    try {
        const db::Recordset rs = OpenRecordset(
            QStringLiteral("SELECT Reinsurer.Name, ReinsurerContact.FirstName, ReinsurerContact.LastName FROM "
                           "ReinsurerContact LEFT JOIN Reinsurer ON Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID "
                           "WHERE ReinsurerContact.ReinsurerContactID = ?"),
            {contactId});
        if (!rs.isEmpty()) {
            const QString person = QStringLiteral("%1 %2").arg(rs.value(1).toString(), rs.value(2).toString()).trimmed();
            return QStringLiteral("%1, %2").arg(rs.value(0).toString(), person);
        }
    } catch (const Error&) {
    }
    return QStringLiteral("contact %1").arg(contactId);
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
    try {
        InTransaction([&] {
            WriteSendJobs(sendJobs);
            WritePollJobs(pollJobs);
        });
        outcome.anyQueued = outcome.anyQueued || !sendJobs.isEmpty();
        return;
    } catch (const Error& e) {
        if (EndsTheCommand(e)) throw;
    }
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

SendOutcome SendCase(const QString& CaseID, const QString& ContactID) {
    const db::Recordset requests = GetRequestsToSend(CaseID, ContactID);
    SendOutcome outcome;
    QStringList failures;
    SubmissionContext context;
    context.deferWrites = true;
    ResponseCache responses;
    QVector<QueuedJob> pollJobs;
    std::exception_ptr error;
    {
        // The messages wait until the jobs are written, so no write lock is held while one waits.
        prompt::MessageHold hold;
        try {
            // Every contact's party in one read, not one for each.
            if (!requests.isEmpty()) ReadCaseParties(KeyFromText(CaseID), context.parties);
            bool polls = false;
            for (qsizetype row = 0; row < requests.recordCount(); ++row) {
                const QVariant polling = requests.at(row, requests.indexOf(QStringLiteral("ExtranetPolling")));
                polls = polls || (!polling.isNull() && polling.toInt() == 1);
            }
            if (polls) ReadCaseResponseParts(CaseID, responses);
            for (db::Recordset rs = requests; !rs.eof(); rs.moveNext()) {
                const QString requestId = rs.value("RequestID").toString();
                QString reason;
                if (!SendCaseRequest(requestId, &reason, &context, rs.value("CaseID").toString()) && !reason.isEmpty()) {
                    failures << QStringLiteral("%1 (request %2): %3")
                                    .arg(contactLabel(rs.value("ContactID").toLongLong()), requestId, reason);
                    outcome.unqueued << rs.value("RequestID").toLongLong();
                }
                const QVariant polling = rs.value("ExtranetPolling");
                if (!polling.isNull() && polling.toInt() == 1) {
                    // The settings the send jobs read serve the polling jobs too.
                    if (!responses.proxies && context.settings) responses.proxies = context.settings->proxies;
                    const std::optional<QueuedJob> job =
                        BuildResponseRequest(rs.value("CaseID").toString(), rs.value("ContactID").toString(), &responses);
                    if (job) pollJobs << *job;
                }
            }
        } catch (const Error& e) {
            if (EndsTheCommand(e)) throw;
            // What was built before the error is queued all the same.
            error = std::current_exception();
        } catch (...) {
            error = std::current_exception();
        }
        writeJobs(context.sendJobs, pollJobs, failures, outcome);
        hold.release();
        reportUnqueued(failures);
    }
    if (error) std::rethrow_exception(error);
    return outcome;
}

db::Recordset GetRequestsToSend(const QString& CaseID, const QString& ContactID) {
    const QString base = QStringLiteral(
        "SELECT Request.RequestID, Request.CaseID, Request.ContactID, Reinsurer.ExtranetPolling FROM Request "
        "INNER JOIN Reinsurer ON Reinsurer.ReinsurerID = Request.ReinsurerID WHERE Reinsurer.Active = 1 AND "
        "Request.CaseID = ? ");
    if (ContactID.isEmpty()) {
        return OpenRecordset(base + QStringLiteral("AND Request.StatusCode = ? ORDER BY Request.RequestID"),
                             {KeyFromText(CaseID), schema::request_status::kPending});
    }
    return OpenRecordset(base + QStringLiteral("AND Request.ContactID = ? ORDER BY Request.RequestID"),
                         {KeyFromText(CaseID), KeyFromText(ContactID)});
}

QStringList ContactsOfInactiveReinsurers(const QString& CaseID) {
    QStringList contacts;
    for (db::Recordset rs = OpenRecordset(
             QStringLiteral("SELECT DISTINCT Request.ContactID FROM Request INNER JOIN Reinsurer ON Reinsurer.ReinsurerID = "
                            "Request.ReinsurerID WHERE COALESCE(Reinsurer.Active, 0) <> 1 AND Request.CaseID = ? AND "
                            "Request.StatusCode = ? ORDER BY Request.ContactID"),
             {KeyFromText(CaseID), schema::request_status::kPending});
         !rs.eof(); rs.moveNext()) {
        contacts << contactLabel(rs.value(0).toLongLong());
    }
    return contacts;
}

}  // namespace vantrel::data
