/*
 * Builds the XML Cases document for one request and queues its send job. CasesDocumentBuilder
 * keeps the case part (case attributes, company, contacts, applicants with benefits, documents) in
 * part_, keyed by caseId_. Requests of one case given with a caseHint reuse that part, and their
 * request and contact rows are read once for the whole case. A preloaded case is built without any
 * reading. Missing data stops the case through StopSending with a reason, and other failures
 * throw; SendCaseRequest runs the builder, reads settings once per context, and writes the job at
 * once or leaves it in the context.
 */
#include "console/data/CasesDocument.h"

#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/SendQueue.h"
#include "console/data/SubmissionReaders.h"
#include "platform/core/Error.h"
#include "platform/db/Currency.h"
#include "shared/Schema.h"
#include "shared/SqlValues.h"
#include "shared/XmlText.h"

namespace vantrel::data {

namespace {

// build returns this value directly, so a stop is reported under "Send Case" with the reason
// given.
bool stop(const QString& reason) { return StopSending(QStringLiteral("Send Case"), reason); }

void attribute(pugi::xml_node element, const char* name, const QString& value) { shared::SetAttribute(element, name, value); }

qint64 requiredKey(const QVariant& value, const QString& what) {
    // A null column becomes empty text, so a missing key throws with "the case has no …" rather
    // than being read as a key.
    return KeyFromText(value.isNull() ? QString() : value.toString(), QStringLiteral("the case has no %1.").arg(what));
}

// Attributes taken as they stand from columns of the current row, in the order given.
struct Column {
    const char* attribute;
    const char* field;
};
// Each value goes through PlainText, so dates, doubles and nulls take the same text form in every
// attribute.
void plainAttributes(pugi::xml_node element, const db::Recordset& rs, std::initializer_list<Column> columns) {
    for (const Column& c : columns) attribute(element, c.attribute, PlainText(rs.value(QString::fromLatin1(c.field))));
}

void cedingContact(pugi::xml_node element, const db::Recordset& rs) {
    plainAttributes(element, rs,
                    {{"CedingContactID", "CedingContactID"}, {"Type", "UserType"}, {"FirstName", "FirstName"},
                     {"LastName", "LastName"}, {"Email", "Email"}, {"Phone", "Phone"}, {"Fax", "Fax"}});
}

}  // namespace

QString PlainText(const QVariant& value) {
    if (value.isNull()) return QString();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) return DateText(value);
    if (value.typeId() == QMetaType::Double) return db::Currency::fromDouble(value.toDouble()).toPlainString();
    return value.toString();
}

QString DateText(const QVariant& value) {
    const QDateTime when = db::Recordset::toDateTime(value);
    if (when.isValid()) return shared::DefaultDateText(when);
    // A value that is not a date keeps its own text, and null gives empty text.
    return value.isNull() ? QString() : value.toString();
}

QString AmountText(const QVariant& value) {
    if (value.isNull()) return QString();
    return db::Currency::fromVariant(value).toPlainString();
}

QString FlagText(const QVariant& value) {
    return !value.isNull() && value.toString().trimmed() == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("Y");
}

// The part of a case's document that is the same for all its requests: company, contacts,
// applicants with their benefits, documents. "" when built, else why the case is stopped.
QString buildCasePart(const CasePartRows& rows, pugi::xml_node theCase) {
    const db::Recordset& company = rows.company;
    // Each missing part returns its reason at once, leaving what was appended so far in theCase;
    // build stores the reason in stop_.
    if (company.isEmpty()) return QStringLiteral("there aren't ceding company data associated.");
    pugi::xml_node cedingCompany = theCase.append_child("CedingCompany");
    plainAttributes(cedingCompany, company,
                    {{"ID", "CedingCompanyID"}, {"Name", "Name"}, {"MIBNumber", "MIBNumber"}, {"Identity", "ID"}});

    const db::Recordset& contactIds = rows.contactIds;
    if (contactIds.isEmpty()) return QStringLiteral("there aren't any ceding contacts.");
    // A contact key that is null or not a number throws instead of stopping; the contact rows
    // themselves are checked next.
    requiredKey(contactIds.value("CedingAdminContactID"), QStringLiteral("ceding administrator"));
    if (rows.admin.isEmpty()) return QStringLiteral("there isn't a ceding administrator contact.");
    cedingContact(cedingCompany.append_child("CedingAdminContact"), rows.admin);
    requiredKey(contactIds.value("CedingUWContactID"), QStringLiteral("ceding underwriter"));
    if (rows.underwriter.isEmpty()) return QStringLiteral("there isn't a ceding underwriting contact.");
    cedingContact(cedingCompany.append_child("CedingUWContact"), rows.underwriter);

    // The rows are walked with a local copy, because rows is const and the loop moves the cursor.
    db::Recordset applicants = rows.applicants;
    if (applicants.isEmpty()) return QStringLiteral("there aren't any applicants.");
    pugi::xml_node applicantsNode = theCase.append_child("Applicants");
    for (; !applicants.eof(); applicants.moveNext()) {
        pugi::xml_node a = applicantsNode.append_child("Applicant");
        plainAttributes(a, applicants,
                        {{"ID", "ApplicantID"}, {"FirstName", "FirstName"}, {"LastName", "Surname"}, {"MiddleName", "MiddleName"}});
        attribute(a, "DOB", DateText(applicants.value("DOB")));
        plainAttributes(a, applicants,
                        {{"NationalIdentifier", "NationalIdentifier"}, {"BirthStateCode", "BirthStateCode"},
                         {"BirthCountryCode", "BirthCountryCode"}, {"ResidenceStateCode", "ResidenceStateCode"},
                         {"ResidenceCountryCode", "ResidenceCountryCode"}, {"Occupation", "Occupation"}});
        const QVariant gender = applicants.value("Gender");
        // Gender is "M" only when the trimmed text is "1"; null or any other value, such as "2",
        // gives "F".
        attribute(a, "Gender", !gender.isNull() && gender.toString().trimmed() == QLatin1String("1") ? "M" : "F");
        attribute(a, "Smoker", FlagText(applicants.value("SmokeFlag")));
        attribute(a, "Primary", FlagText(applicants.value("PrimaryFlag")));
        pugi::xml_node benefitsNode = a.append_child("Benefits");
        // Benefits are looked up by the applicant's key, falling back to rows.noBenefits, and an
        // empty result stops the case below; a key that is not a number throws.
        db::Recordset benefits =
            rows.benefits.value(KeyFromText(applicants.value("ApplicantID").toString()), rows.noBenefits);
        if (benefits.isEmpty()) {
            return QStringLiteral("one of the applicant \"%1 %2\" doesn't have any benefits associated.")
                .arg(PlainText(applicants.value("FirstName")), PlainText(applicants.value("Surname")));
        }
        for (; !benefits.eof(); benefits.moveNext()) {
            pugi::xml_node b = benefitsNode.append_child("Benefit");
            plainAttributes(b, benefits, {{"ID", "CedingCaseBenefitID"}, {"BenefitRefID", "BenefitRefID"}, {"BenefitCode", "Name"}});
            // Unlike AmountText, no null check comes first: the value goes straight to
            // Currency::fromVariant.
            attribute(b, "ReinsuranceAmt", db::Currency::fromVariant(benefits.value("ReinsuranceAmt")).toPlainString());
            attribute(b, "CurrencyCode", PlainText(benefits.value("CurrencyCode")));
        }
    }

    db::Recordset images = rows.images;
    if (images.isEmpty()) {
        // Files kept back are attached all the same: the user is told why none goes.
        if (!rows.anyImage) return QStringLiteral("it doesn't have any files attached.");
        return QStringLiteral("none of its attached files is to be sent: each is kept back (its \"Ok to Send?\" is not "
                              "ticked, or its file could not be found when the case was saved).");
    }
    pugi::xml_node documents = theCase.append_child("Documents");
    // Count is the number of rows in images, which are the files to be sent.
    attribute(documents, "Count", QString::number(images.recordCount()));
    for (; !images.eof(); images.moveNext()) {
        pugi::xml_node d = documents.append_child("Document");
        plainAttributes(d, images, {{"ID", "ImageID"}, {"Path", "Path"}, {"Filename", "FileName"}, {"Comment", "CaseComment"}});
    }

    return QString();
}

// The request's row from the rows read with the case; the per-request reader when there are none.
db::Recordset CasesDocumentBuilder::requestRow(const QString& RequestID, bool contact) {
    // The rows read for the whole case are searched first; when none were read (no caseHint), the
    // request is read on its own.
    const db::Recordset& rows = contact ? contacts_ : requests_;
    if (!rows.isOpen()) return contact ? GetRequestReinsurerContact(RequestID) : GetRequestForSending(RequestID);
    // Contact rows carry their request's key in RequestOfRow, and request rows carry it in
    // RequestID.
    const int key = rows.indexOf(contact ? QStringLiteral("RequestOfRow") : QStringLiteral("RequestID"));
    const qint64 id = KeyFromText(RequestID);
    for (qsizetype i = 0; i < rows.recordCount(); ++i) {
        // Keys are compared as numbers, so a RequestID of " 42 " matches a row holding 42.
        if (rows.at(i, key).toLongLong() == id) return rows.row(i);
    }
    // When nothing matches, an empty recordset with the same columns is returned, so the caller's
    // isEmpty check stops the case.
    return db::Recordset::fromCells(rows.fieldNames(), {});
}

bool CasesDocumentBuilder::build(const QString& RequestID, pugi::xml_document& doc, const QString& caseHint) {
    // Each call starts from an empty Cases root, and the cached case part is then copied into it.
    shared::XmlFromString(doc, QStringLiteral("<?xml version=\"1.0\"?><Cases></Cases>"));
    pugi::xml_node cases = doc.child("Cases");

    // A request of the case built last needs no second reading of the case, nor one of the case
    // read beforehand.
    if (!have_ || caseHint.isEmpty() || caseHint != caseId_) {
        std::optional<CaseRows> pre;
        // Preloaded rows are used only when the hint parses to the preloaded case's key.
        if (preloaded_ && !caseHint.isEmpty() && ParseKey(caseHint) == preloaded_->first) pre = preloaded_->second;
        const db::Recordset caseRow = pre ? pre->caseRow : GetCaseForRequest(RequestID);
        if (caseRow.isEmpty()) return stop(QStringLiteral("a case record could not be found."));
        const QString caseId = caseRow.value("CaseID").toString();
        // For example, two requests of case 7 sent without a hint both read the case row, but the
        // second finds caseId_ "7" and keeps part_, stop_ and the cached rows.
        if (!have_ || caseId_ != caseId) {
            part_.reset();
            pugi::xml_node theCase = part_.append_child("Case");
            attribute(theCase, "CaseID", PlainText(caseRow.value("CaseID")));
            attribute(theCase, "ApplicationID", PlainText(caseRow.value("ApplicationID")));
            attribute(theCase, "DateEntered", DateText(caseRow.value("EnteredDate")));
            attribute(theCase, "FaceAmount", AmountText(caseRow.value("TotalFaceAmt")));
            attribute(theCase, "Comment", PlainText(caseRow.value("PublicComments")));
            attribute(theCase, "JointCase", FlagText(caseRow.value("JointFlag")));
            // caseId_ and have_ are set even when the part stopped, so each later request of the
            // same case stops with the same reason without rebuilding.
            stop_ = buildCasePart(pre ? pre->part : ReadCasePart(KeyFromText(caseId)), theCase);
            caseId_ = caseId;
            have_ = true;
            // Both are cleared first, so a case read without a hint leaves them closed and
            // requestRow reads each request on its own.
            requests_ = contacts_ = db::Recordset();
            if (pre) {
                requests_ = pre->requests;
                contacts_ = pre->contacts;
            } else if (!caseHint.isEmpty()) {
                requests_ = GetCaseRequestsForSending(KeyFromText(caseId));
                contacts_ = GetCaseRequestReinsurerContacts(KeyFromText(caseId));
            }
        }
    }
    if (!stop_.isEmpty()) return stop(stop_);
    // append_copy leaves part_ whole for the next request of this case.
    pugi::xml_node theCase = cases.append_copy(part_.child("Case"));

    const db::Recordset request = requestRow(RequestID, false);
    if (request.isEmpty()) return stop(QStringLiteral("it has no request records."));
    pugi::xml_node requests = theCase.append_child("Requests");
    pugi::xml_node r = requests.append_child("Request");
    plainAttributes(r, request, {{"ID", "RequestID"}, {"ReinsurerID", "ReinsurerID"}, {"ContactID", "ContactID"}});
    attribute(r, "RequestDate", DateText(request.value("RequestDate")));
    attribute(r, "Comments", PlainText(request.value("SpecificComments")));
    const db::Recordset contact = requestRow(RequestID, true);
    if (contact.isEmpty()) {
        return stop(QStringLiteral("the request record doesn't have an associated reinsurer."));
    }
    pugi::xml_node reinsurer = r.append_child("Reinsurer");
    // ReceiveMethodID carries the name of the receive method: the send job reads it back to choose
    // the transport.
    plainAttributes(reinsurer, contact,
                    {{"ContactID", "ReinsurerContactID"}, {"ReinsurerName", "Name"}, {"FirstName", "FirstName"},
                     {"LastName", "LastName"}, {"MiddleName", "MiddleName"}, {"Address1", "Address1"},
                     {"Address2", "Address2"}, {"City", "City"}, {"State", "State"}, {"Zipcode", "ZipCode"},
                     {"Fax", "Fax"}, {"Email", "Email"}, {"Phone", "Phone"}, {"ReceiveMethodID", "ReceiveMethod"},
                     {"NetworkFaxAddress", "NetworkFaxAddress"}});

    // Returns true although nothing is written yet; queuing the job is SendCaseRequest's work.
    return true;
}

// Only one case is held preloaded: emplace replaces any case preloaded before.
void CasesDocumentBuilder::preload(qint64 caseId, CaseRows rows) { preloaded_.emplace(caseId, std::move(rows)); }

bool SendCaseRequest(const QString& RequestID, QString* failure, SubmissionContext* context, const QString& caseHint) {
    try {
        SubmissionContext own;
        // Without a context, a local one is used, so the builder's cache and the settings last for
        // this call alone.
        SubmissionContext& c = context ? *context : own;
        pugi::xml_document doc;
        if (!c.builder.build(RequestID, doc, caseHint)) return false;
        // Settings are read on the first request of a context and reused for its later requests.
        if (!c.settings) c.settings = SendSettings::read();
        const pugi::xml_node r = doc.child("Cases").child("Case").child("Requests").child("Request");
        QueuedJob job;
        // The keys are taken back from the built document; one that is not a number throws, and
        // the catch below handles it.
        job.caseId = KeyFromText(shared::AttributeText(doc.child("Cases").child("Case"), "CaseID"));
        job.contactId = KeyFromText(shared::AttributeText(r, "ContactID"));
        job.requestId = KeyFromText(RequestID);
        job.job = SendJobText(doc, job.contactId, *c.settings, &c.parties);
        job.document = shared::XmlToString(doc, true);
        // Deferred jobs wait in the context so the caller can write them together; otherwise each
        // job is written at once on its own.
        if (context && context->deferWrites) {
            context->sendJobs << job;
            return true;
        }
        WriteSendJobs({job});
        return true;
    } catch (const Error& e) {
        // A lost connection or a transaction conflict is rethrown to end the command; any other
        // Error gives false with its description.
        if (EndsTheCommand(e)) throw;
        if (failure) *failure = e.description();
        return false;
    }
}

}  // namespace vantrel::data
