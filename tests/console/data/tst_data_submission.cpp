/*
 * Checks that submitting a case turns its database rows into the exact send-queue and
 * polling-queue documents, once per database engine. Each test builds a World (a seeded program
 * database) and damages or edits rows. It then runs SendCase, SendCaseRequest or
 * SendResponseRequest under a ScriptedPrompter, which records every message box and answers it
 * from a queue of answers. Afterwards it reads the XMLSendQueue and XMLResponseQueue rows back and
 * compares them with literal documents, with what a strict reader accepts, and with the expected
 * messages. Later tests check the XML writers and the text helpers directly.
 */
#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include "console/data/CasesDocument.h"
#include "console/data/Database.h"
#include "console/data/ResponseRequest.h"
#include "console/data/SendQueue.h"
#include "console/data/Submission.h"
#include "platform/core/Error.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ProgramFolder.h"
#include "shared/XmlText.h"
#include "support/ProgramDatabase.h"
#include "support/XmlReadBack.h"

using namespace vantrel;
using prompt::Answer;
using prompt::ScriptedPrompter;

namespace {

// The send-queue row of (case 1, contact 5) after the case is submitted: the document of the
// contact's last request, the second applicant's benefit.
const char* kCaseXmlContact5 =
    R"(<?xml version="1.0"?><Cases><Case CaseID="1" ApplicationID="APP-77" DateEntered="3/5/2026" FaceAmount="1250000.5" Comment="Please quote &quot;best&quot; &amp; fast" JointCase="Y">)"
    R"(<CedingCompany ID="1" Name="Sample Mutual Life Insurance Company" MIBNumber="000999" Identity="SAMPLEMUTUAL01">)"
    R"(<CedingAdminContact CedingContactID="3" Type="Administrator" FirstName="Adam" LastName="Casewell" Email="adam.casewell@samplemutual.example.test" Phone="555-0142" Fax="555-0143"/>)"
    R"(<CedingUWContact CedingContactID="2" Type="Underwriter" FirstName="Una" LastName="Writerton" Email="una.writerton@samplemutual.example.test" Phone="555-0140" Fax="555-0141"/></CedingCompany>)"
    R"(<Applicants><Applicant ID="1" FirstName="Ann" LastName="Lee" MiddleName="Q" DOB="7/14/1980" NationalIdentifier="123-45-6789" BirthStateCode="CA" BirthCountryCode="USA" ResidenceStateCode="ON" ResidenceCountryCode="CAN" Occupation="Pilot" Gender="F" Smoker="Y" Primary="Y">)"
    R"(<Benefits><Benefit ID="1" BenefitRefID="4" BenefitCode="Total Reinsurance Amount" ReinsuranceAmt="500000" CurrencyCode="USD"/>)"
    R"(<Benefit ID="2" BenefitRefID="6" BenefitCode="Waiver of Premium" ReinsuranceAmt="250000.5" CurrencyCode=""/>)"
    R"(<Benefit ID="3" BenefitRefID="7" BenefitCode="Accidental Death Benefit" ReinsuranceAmt="0" CurrencyCode=""/></Benefits></Applicant>)"
    R"(<Applicant ID="2" FirstName="Bob" LastName="Lee" MiddleName="" DOB="5/6/1975" NationalIdentifier="" BirthStateCode="" BirthCountryCode="GBR" ResidenceStateCode="NY" ResidenceCountryCode="USA" Occupation="" Gender="M" Smoker="Y" Primary="N">)"
    R"(<Benefits><Benefit ID="4" BenefitRefID="4" BenefitCode="Total Reinsurance Amount" ReinsuranceAmt="300000" CurrencyCode=""/></Benefits></Applicant></Applicants>)"
    R"(<Documents Count="2"><Document ID="1" Path="//fileserver/underwriting/2026/" Filename="app.pdf" Comment="Signed application"/>)"
    R"(<Document ID="3" Path="//fileserver/underwriting/2026/" Filename="labs &amp; &quot;notes&quot;.txt" Comment=""/></Documents>)"
    R"(<Requests><Request ID="3" ReinsurerID="3" ContactID="5" RequestDate="3/6/2026 2:07:09 PM" Comments="Rush &lt;please>">)"
    R"(<Reinsurer ContactID="5" ReinsurerName="Brightwater Reinsurance" FirstName="June" LastName="Placeholder" MiddleName="" Address1="75 Quarry Road" Address2="Floor 2" City="Millbrook" State="MN" Zipcode="55401" Fax="555-0121" Email="june.placeholder@brightwater-re.example.test" Phone="555-0120" ReceiveMethodID="Paper" NetworkFaxAddress=""/>)"
    R"(</Request></Requests></Case></Cases>)";

// The paper contact's send job: one FILE for the generated case document, then one for each
// document not on hold. In element text "&" is escaped and the double quote is not, while in
// attributes "&" becomes "&amp;". {FOLDER} is replaced at run time by the program folder.
const char* kJobXmlContact5 =
    R"(<?xml version="1.0"?><Job Retry="0"><FILES><FILE>{FOLDER}/APP-77.xml</FILE><FILE>//fileserver/underwriting/2026/app.pdf</FILE>)"
    R"(<FILE>//fileserver/underwriting/2026/labs &amp; "notes".txt</FILE></FILES><REINSURER NAME="Brightwater Reinsurance">)"
    R"(<TRANSPORT TYPE="PAPER"><HTTPS PASSWORD="" UNAME="" PROXYIP="10.0.0.1:8080" PROXYUSERNAME="proxy.user" PROXYPASSWORD="p&amp;ss"></HTTPS>)"
    R"(<SMTP CERTPATH="" SERVER="smtp.example.test">june.placeholder@brightwater-re.example.test</SMTP>)"
    R"(<PAPER>//printserver/underwriting</PAPER></TRANSPORT></REINSURER></Job>)";

// The extranet contact's send job. It differs from the paper job in the transport type, in the
// submit credentials and in the HTTPS text, which is the reinsurer's extranet submit address; the
// SMTP and PAPER elements are still written.
const char* kJobXmlContact1 =
    R"(<?xml version="1.0"?><Job Retry="0"><FILES><FILE>{FOLDER}/APP-77.xml</FILE><FILE>//fileserver/underwriting/2026/app.pdf</FILE>)"
    R"(<FILE>//fileserver/underwriting/2026/labs &amp; "notes".txt</FILE></FILES><REINSURER NAME="Northgate Re">)"
    R"(<TRANSPORT TYPE="EXTRANET"><HTTPS PASSWORD="sample-submit-pw" UNAME="sample.submit" PROXYIP="10.0.0.1:8080" PROXYUSERNAME="proxy.user" PROXYPASSWORD="p&amp;ss">https://extranet.northgate-re.example.test/upload/fileupload.asp</HTTPS>)"
    R"(<SMTP CERTPATH="" SERVER="smtp.example.test">mara.testwood@northgate-re.example.test</SMTP>)"
    R"(<PAPER>//printserver/underwriting</PAPER></TRANSPORT></REINSURER></Job>)";

// Polling request document. {GUID} is replaced by the RequestGUID read from the row, since each
// submission generates a new one. PolDOB is zero-padded, unlike the unpadded dates of the case
// document.
const char* kRequestXmlContact1 =
    R"(<TXLifeRequest><TransRefGUID>{GUID}</TransRefGUID><TransType tc="1">Vantrel Response Request</TransType><TransExeDate/><TransExeTime/>)"
    R"(<OLife><SourceInfo><SourceInfoDescription>SAMPLEMUTUAL01</SourceInfoDescription><SourceInfoName>Sample Mutual Life Insurance Company</SourceInfoName></SourceInfo>)"
    R"(<Holding><Policy><PolNumber>APP-77</PolNumber><PolFirst>Ann</PolFirst><PolLast>Lee</PolLast><PolDOB>07/14/1980</PolDOB></Policy></Holding></OLife></TXLifeRequest>)";

// Polling job: it lists only the generated case file, carries the poll credentials, and its HTTPS
// text is the poll path as stored, not a full address.
const char* kPollJobContact1 =
    R"(<?xml version="1.0"?><Job Retry="0"><FILES><FILE>{FOLDER}/APP-77.xml</FILE></FILES><REINSURER NAME="Northgate Re">)"
    R"(<TRANSPORT TYPE="EXTRANET"><HTTPS PASSWORD="sample-poll-pw" UNAME="sample.poll" PROXYIP="10.0.0.1:8080" PROXYUSERNAME="proxy.user" PROXYPASSWORD="p&amp;ss">/replies/poll.asp</HTTPS>)"
    R"(</TRANSPORT></REINSURER></Job>)";

// Decodes a UTF-8 literal so it can be compared with the QString read from the database.
QString text(const char* s) { return QString::fromUtf8(s); }

// "" when the text is a well-formed XML 1.0 document for a reader that refuses every character XML
// cannot carry, raw or as a reference; else what is wrong.
QString strictXmlError(const QString& xml) {
    // An unpaired surrogate is reported here, before parsing, so the reader is only given
    // well-formed UTF-16.
    if (!QStringView(xml).isValidUtf16()) return QStringLiteral("an unpaired surrogate");
    // Reads to the end; hasError keeps the first problem found, so a rejected character anywhere
    // fails the whole document.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// The characters XML 1.0 cannot carry, as a value typed or pasted into the program may hold them.
QString unwritable() {
    QString s;
    // Tab, line feed and carriage return are absent, so they stay allowed; the NUL character is
    // added separately where an engine can store it.
    for (const char16_t c : {u'\x01', u'\x08', u'\x0B', u'\x0C', u'\x0E', u'\x1F', u'\xFFFE', u'\xFFFF'}) s += QChar(c);
    return s;
}

}  // namespace

// Each private slot runs against a fresh World, and most _data slots add one row per engine so the
// same checks run on every database.
class TestDataSubmission : public QObject {
    Q_OBJECT

    // A case with two applicants, four benefits, three documents (one on hold), and requests to a
    // paper contact (two benefits) and to the contact of a polled extranet.
    struct World : test::ProgramDatabase {
        // Seeds case 1 on top of the base program database; later tests change single rows of it
        // and expect everything else as set here.
        explicit World(const QString& engine) : ProgramDatabase(engine) {
            auto& c = connection();
            // The comment is bound as a parameter, so its quotes and ampersand reach the case
            // document as typed and must be escaped there as &quot; and &amp;.
            c.execute("INSERT INTO CedingCase (ApplicationID, EnteredDate, StatusCode, ManualCedingStatusCode, TotalFaceAmt, "
                      "JointFlag, PublicComments, CedingCompanyID, CedingUWContactID, CedingAdminContactID) "
                      "VALUES ('APP-77', '2026-03-05 00:00:00', 'CASE_OPEN', 1, 1250000.5, 1, ?, 1, 2, 3)",
                      {"Please quote \"best\" & fast"});
            // Primary applicant: PrimaryFlag 1, Gender 0 and SmokeFlag 1 appear in the case
            // document as Primary="Y", Gender="F" and Smoker="Y".
            c.execute("INSERT INTO Applicant (CaseID, Surname, FirstName, MiddleName, NationalIdentifier, BirthStateCode, "
                      "BirthCountryCode, ResidenceStateCode, ResidenceCountryCode, Occupation, DOB, PrimaryFlag, Gender, SmokeFlag) "
                      "VALUES (1, 'Lee', 'Ann', 'Q', '123-45-6789', 'CA', 'USA', 'ON', 'CAN', 'Pilot', '1980-07-14 00:00:00', 1, 0, 1)");
            // SmokeFlag NULL still gives Smoker="Y", because FlagText maps an empty value to "Y"
            // (see textForms); Gender 1 gives "M".
            c.execute("INSERT INTO Applicant (CaseID, Surname, FirstName, MiddleName, NationalIdentifier, BirthStateCode, "
                      "BirthCountryCode, ResidenceStateCode, ResidenceCountryCode, Occupation, DOB, PrimaryFlag, Gender, SmokeFlag) "
                      "VALUES (1, 'Lee', 'Bob', '', '', '', 'GBR', 'NY', 'USA', '', '1975-05-06 00:00:00', 0, 1, NULL)");
            c.execute("INSERT INTO CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt, CurrencyCode) VALUES "
                      "(1, 1, 4, 500000, 'USD')");
            // An empty currency code is kept as CurrencyCode="".
            c.execute("INSERT INTO CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt, CurrencyCode) VALUES "
                      "(1, 1, 6, 250000.5, '')");
            // A NULL amount and a missing currency give ReinsuranceAmt="0" and CurrencyCode="".
            c.execute("INSERT INTO CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt) VALUES (1, 1, 7, NULL)");
            c.execute("INSERT INTO CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt) VALUES (1, 2, 4, 300000)");
            // Images get IDs 1 to 3 in this order; the one on hold (ID 2) is left out, so the case
            // document lists Count="2" with IDs 1 and 3.
            rows.addImage(1, "//fileserver/underwriting/2026/", "app.pdf");
            rows.addImage(1, "//fileserver/underwriting/2026/", "old.tif", "Hold");
            rows.addImage(1, "//fileserver/underwriting/2026/", "labs & \"notes\".txt");
            // Image 1 alone gets a comment; the others give Comment="".
            c.execute("UPDATE CaseImage SET CaseComment = 'Signed application' WHERE ImageID = 1");
            // Requests 1 and 3 go to contact 5 (paper) and request 2 to contact 1 (polled
            // extranet), so contact 5 has two requests in one case.
            rows.addRequest(1, 1, 5);
            rows.addRequest(1, 1, 1);
            rows.addRequest(4, 1, 5);
            // Both of contact 5's requests get this date and comment; the stored case document
            // shows the later request, with "<" escaped and ">" raw.
            c.execute("UPDATE Request SET RequestDate = '2026-03-06 14:07:09', SpecificComments = ? WHERE ContactID = 5",
                      {"Rush <please>"});
            // Any proxy rows of the base database are dropped so the jobs carry exactly these
            // three values; the "&" in the password comes out as "&amp;".
            c.execute("DELETE FROM ConfigInfo WHERE ConfigKey LIKE 'Proxy%'");
            c.execute("INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ProxyIP', '10.0.0.1:8080', 0), "
                      "('ProxyUsername', 'proxy.user', 0), ('ProxyPassword', 'p&ss', 0)");
        }
        // Send-queue rows are keyed by case (ID 1) and contact, so one row per contact holds that
        // contact's last built request. The column name is spliced into the SQL and comes only
        // from this test code.
        QString sendRow(int contact, const char* column) {
            return rows.scalar(QStringLiteral("SELECT %1 FROM XMLSendQueue WHERE ID = 1 AND ContactID = ?").arg(column), {contact})
                .toString();
        }
        QString pollRow(int contact, const char* column) {
            return rows.scalar(QStringLiteral("SELECT %1 FROM XMLResponseQueue WHERE ID = 1 AND ContactID = ?").arg(column),
                               {contact})
                .toString();
        }
        // Normalised with QDir so the folder matches the "/"-separated FILE paths in the jobs.
        QString programFolder() const { return QDir(shared::ProgramFolder()).path(); }
        // The six stored documents: two for each contact's send row and two for contact 1's
        // polling row.
        QStringList storedDocuments() {
            return {sendRow(5, "CaseXML"), sendRow(5, "JobXML"),     sendRow(1, "CaseXML"),
                    sendRow(1, "JobXML"),  pollRow(1, "RequestXML"), pollRow(1, "JobXML")};
        }
    };

private slots:
    // One row per database engine, read back with QFETCH(engine).
    void submittedDocumentsAreExact_data() { test::AddEngineRows(); }
    void submittedDocumentsAreExact() {
        QFETCH(QString, engine);
        World w(engine);
        // No answers are queued; any message box would be recorded in seen(), and the check below
        // prints its text.
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join(" | ")));

        // Three requests give two rows: contact 5's second request rewrites its row rather than
        // adding one.
        QCOMPARE(w.rows.count("XMLSendQueue"), 2);
        QCOMPARE(w.sendRow(5, "CaseXML"), text(kCaseXmlContact5));
        QCOMPARE(w.sendRow(5, "JobXML"), text(kJobXmlContact5).replace("{FOLDER}", w.programFolder()));
        QCOMPARE(w.sendRow(1, "JobXML"), text(kJobXmlContact1).replace("{FOLDER}", w.programFolder()));
        QCOMPARE(w.sendRow(5, "SendStatus"), QStringLiteral("Pending"));
        // The extranet contact's receive method is written as the reinsurer name followed by "
        // Extranet", not as a transport type.
        QVERIFY(w.sendRow(1, "CaseXML").contains(R"(ReceiveMethodID="Northgate Re Extranet")"));

        // Only the polled extranet's contact gets a polling job.
        QCOMPARE(w.rows.count("XMLResponseQueue"), 1);
        const QString guid = w.pollRow(1, "RequestGUID");
        // The GUID is 32 upper-case hexadecimal digits with no braces or dashes.
        QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(guid).hasMatch());
        QCOMPARE(w.pollRow(1, "RequestXML"), text(kRequestXmlContact1).replace("{GUID}", guid));
        QCOMPARE(w.pollRow(1, "JobXML"), text(kPollJobContact1).replace("{FOLDER}", w.programFolder()));
        QCOMPARE(w.pollRow(1, "ResponseStatus"), QStringLiteral("Pending"));

        // Every document parses back.
        for (const QString& xml : w.storedDocuments()) {
            // Each document must parse both with the program's pugixml reader and with the strict
            // Qt reader.
            pugi::xml_document doc;
            QVERIFY2(shared::XmlFromString(doc, xml), qPrintable(xml));
            QVERIFY2(strictXmlError(xml).isEmpty(), qPrintable(strictXmlError(xml) + ": " + xml));
        }
        // Every built request is marked pending, including the two that share contact 5's row.
        QCOMPARE(w.rows.count("Request", "StatusCode = 'REQUEST_PENDING'"), 3);
    }

    // Sent together, the requests of a case of several applicants, benefits, documents and contacts
    // (paper, extranet, polled) store what each stores sent alone: the rows read once for the whole
    // case go back to the right request, contact and applicant.
    void wholeCaseStoresWhatEachRequestAloneStores_data() { test::AddEngineRows(); }
    // Runs the same world twice, once with SendCase and once request by request, and compares the
    // five send rows as text.
    void wholeCaseStoresWhatEachRequestAloneStores() {
        QFETCH(QString, engine);
        const auto stored = [&](bool together, QStringList& rows) {
            World w(engine);
            // Contacts 2 to 4 each get two requests, so the case spans five contacts with mixed
            // benefits.
            for (const int contact : {2, 3, 4}) {
                w.rows.addRequest(contact, 1, contact);
                w.rows.addRequest(1, 1, contact);
            }
            // Each comment holds its own RequestID, so a document built from another request's
            // rows would differ in text.
            w.connection().execute("UPDATE Request SET SpecificComments = 'for ' || CAST(RequestID AS VARCHAR(10)), "
                                   "RequestDate = '2026-03-07 09:30:00' WHERE ContactID <> 5");
            ScriptedPrompter script;
            prompt::ScopedPrompter scope(script);
            if (together) {
                data::SendCase("1", "");
            } else {
                // Sent in RequestID order, so each contact's row ends with its last request, as in
                // the whole-case run.
                for (const QString& id : test::ColumnValues(w.connection().query("SELECT RequestID FROM Request ORDER BY RequestID"), 0)) {
                    QVERIFY(data::SendCaseRequest(id));
                }
            }
            QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join(" | ")));
            // Contact ID, case document and job are joined into one string per row, so a single
            // comparison covers all three.
            rows = test::ColumnValues(w.connection().query("SELECT CAST(ContactID AS VARCHAR(10)) || ' ' || CaseXML || ' ' || "
                                                           "JobXML FROM XMLSendQueue ORDER BY ContactID"),
                                      0)
                       .replaceInStrings(w.programFolder(), QStringLiteral("{FOLDER}"));
        };
        QStringList together, alone;
        stored(true, together);
        stored(false, alone);
        // Five rows: one per contact, 1 to 5.
        QCOMPARE(together.size(), 5);
        QCOMPARE(together, alone);
    }

    // Settings are read in the order their rows were added, and a key in other letter case is
    // another setting: not a proxy row, not the mail server.
    void settingsFollowTableOrderAndExactKeys_data() { test::AddEngineRows(); }
    void settingsFollowTableOrderAndExactKeys() {
        QFETCH(QString, engine);
        World w(engine);
        auto& c = w.connection();
        // Removes the exact keys so only the rows inserted below decide the proxy and mail values.
        c.execute("DELETE FROM ConfigInfo WHERE ConfigKey IN ('ProxyIP', 'ProxyUsername', 'ProxyPassword', 'Email')");
        // Added in this order, the password comes before the address in the HTTPS element. The
        // upper-case username key adds no PROXYUSERNAME attribute, the lower-case "email" is
        // skipped, and the first of the two "Email" rows is used.
        c.execute("INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES ('ProxyPassword', 'pw', 0), "
                  "('proxyIP', 'lower', 0), ('PROXYUSERNAME', 'upper', 0), ('ProxyIp', '10.9.9.9', 0), "
                  "('email', 'lower.example.test', NULL), ('Email', 'first.example.test', NULL), "
                  "('Email', 'second.example.test', NULL)");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join(" | ")));
        const QString job = w.sendRow(5, "JobXML");
        QVERIFY2(job.contains(R"(<HTTPS PASSWORD="" UNAME="" PROXYPASSWORD="pw" PROXYIP="10.9.9.9"></HTTPS>)"), qPrintable(job));
        QVERIFY2(job.contains(R"(SERVER="first.example.test")"), qPrintable(job));
    }

    // Each row pairs one damaging statement with the single stop message it should cause, all
    // starting with the same prefix.
    void stops_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        const QString prefix = QStringLiteral("This case will not be sent because ");
        const QVector<QPair<QString, QString>> stops = {
            {"DELETE FROM Applicant", "a case record could not be found."},
            {"UPDATE CedingCase SET CedingCompanyID = 99", "there aren't ceding company data associated."},
            {"UPDATE CedingCase SET CedingAdminContactID = 99", "there isn't a ceding administrator contact."},
            {"UPDATE CedingCase SET CedingUWContactID = 99", "there isn't a ceding underwriting contact."},
            {"DELETE FROM CedingCaseBenefit WHERE ApplicantID = 2",
             "one of the applicant \"Bob Lee\" doesn't have any benefits associated."},
            {"DELETE FROM CaseImage", "it doesn't have any files attached."},
            {"UPDATE CaseImage SET Status = 'Hold'",
             "none of its attached files is to be sent: each is kept back (its \"Ok to Send?\" is not ticked, or its file "
             "could not be found when the case was saved)."},
            {"DELETE FROM ReinsurerContact WHERE ReinsurerContactID = 5", "it has no request records."},
            {"UPDATE ReinsurerContact SET ReceiveMethodID = 99 WHERE ReinsurerContactID = 5",
             "the request record doesn't have an associated reinsurer."},
        };
        for (const QString& e : test::Engines()) {
            // The row name is cut to 30 characters of the message to keep the names short while
            // telling them apart.
            for (const auto& s : stops) QTest::addRow("%s %s", qPrintable(e), qPrintable(s.second.left(30))) << e << s.first << prefix + s.second;
        }
    }
    void stops() {
        QFETCH(QString, engine);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        World w(engine);
        w.connection().execute(damage);
        // Request 3 is marked failed so that any status change by the refused send would show.
        w.connection().execute("UPDATE Request SET StatusCode = 'REQUEST_FAILED' WHERE RequestID = 3");
        ScriptedPrompter script;
        // One Ok for the one expected stop message.
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        // SendCaseRequest returns false when a stop message is shown.
        QVERIFY(!data::SendCaseRequest("3"));
        QCOMPARE(script.messages(), QStringList{message});
        QCOMPARE(script.seen().first().title, QStringLiteral("Send Case"));
        QCOMPARE(script.seen().first().icon, prompt::Icon::Critical);
        // Nothing changed: no queue row, and the request keeps its status.
        QCOMPARE(w.rows.count("XMLSendQueue"), 0);
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM Request WHERE RequestID = 3").toString(), QStringLiteral("REQUEST_FAILED"));

        // Resending the contact builds both its requests, with what is read once for the case.
        ScriptedPrompter again;
        // SendCase for contact 5 builds requests 1 and 3, and each request stops with its own copy
        // of the message, so two answers are needed.
        again.answer(Answer::Ok).answer(Answer::Ok);
        prompt::ScopedPrompter second(again);
        data::SendCase("1", "5");
        QCOMPARE(again.messages(), QStringList({message, message}));
        QCOMPARE(w.rows.count("XMLSendQueue"), 0);
    }

    void oneStopMessagePerRequest_data() { test::AddEngineRows(); }
    void oneStopMessagePerRequest() {
        QFETCH(QString, engine);
        World w(engine);
        // With no ceding company every request stops, and the polled contact's request also stops
        // its polling job.
        w.connection().execute("UPDATE CedingCase SET CedingCompanyID = NULL");
        const QString reason = QStringLiteral("This case will not be sent because there aren't ceding company data associated.");
        ScriptedPrompter script;
        // Request 1 (paper), request 2 (polled extranet: send and response stops), request 3 (paper).
        script.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        // unexpected() being empty means no message box arrived without a queued answer.
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages(), QStringList({reason, reason, reason, reason}));
        QCOMPARE(script.seen().at(2).title, QStringLiteral("Send Response"));
        QCOMPARE(w.rows.count("XMLSendQueue"), 0);
        QCOMPARE(w.rows.count("XMLResponseQueue"), 0);
    }

    void responseStops_data() { test::AddEngineRows(); }
    void responseStops() {
        QFETCH(QString, engine);
        World w(engine);
        ScriptedPrompter script;
        script.answer(Answer::Ok).answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        // Contact 3 has no request in the case.
        QVERIFY(!data::SendResponseRequest("1", "3"));
        w.connection().execute("UPDATE CedingCase SET CedingCompanyID = 42");
        QVERIFY(!data::SendResponseRequest("1", "1"));
        QCOMPARE(script.messages(),
                 QStringList({"This case will not be sent because a case record could not be found.",
                              "This case will not be sent because there aren't ceding company data associated."}));
        QCOMPARE(script.seen().last().title, QStringLiteral("Send Response"));
        QCOMPARE(w.rows.count("XMLResponseQueue"), 0);
        // A contact without a reinsurer is an error for the caller, and nothing is written.
        w.connection().execute("UPDATE CedingCase SET CedingCompanyID = 1");
        w.connection().execute("UPDATE ReinsurerContact SET ReinsurerID = 99 WHERE ReinsurerContactID = 1");
        QVERIFY_THROWS_EXCEPTION(Error, data::SendResponseRequest("1", "1"));
        QCOMPARE(w.rows.count("XMLResponseQueue"), 0);
    }

    // A send job that cannot be written for another reason is reported once, after the loop,
    // naming the contact and the reason; the request is left as it was.
    void otherFailuresAreCollectedAndShown_data() { test::AddEngineRows(); }
    void otherFailuresAreCollectedAndShown() {
        QFETCH(QString, engine);
        World w(engine);
        // The printer setting is read for every send job, including the extranet contact's, whose
        // job also carries a PAPER element.
        w.connection().execute("DELETE FROM ConfigInfo WHERE ConfigKey = 'SenderApp_PrinterPath'");
        w.connection().execute("UPDATE Request SET StatusCode = 'REQUEST_FAILED' WHERE RequestID = 2");
        ScriptedPrompter script;
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        // Sends contact 1 alone: its send job fails and is collected, while its polling job is
        // still queued.
        data::SendCase("1", "1");
        QCOMPARE(script.messages().size(), 1);
        const QString shown = script.messages().first();
        // The message names the reinsurer and the contact, joined by a comma, and the missing
        // setting key.
        QVERIFY2(shown.contains("Northgate Re, Mara Testwood") && shown.contains("SenderApp_PrinterPath"), qPrintable(shown));
        QCOMPARE(script.seen().first().title, QStringLiteral("Send Case"));
        QCOMPARE(w.rows.count("XMLSendQueue"), 0);
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM Request WHERE RequestID = 2").toString(), QStringLiteral("REQUEST_FAILED"));
        // The polling job does not depend on the printer and is queued all the same.
        QCOMPARE(w.rows.count("XMLResponseQueue"), 1);
    }

    // An error of the polling branch ends the submission and reaches the caller; what was queued
    // before it stays queued, and the messages held meanwhile are shown.
    void pollingErrorKeepsWhatWasQueued_data() { test::AddEngineRows(); }
    void pollingErrorKeepsWhatWasQueued() {
        QFETCH(QString, engine);
        World w(engine);
        // Contact 1's reinsurer is missing: its send request stops with a message, then its
        // polling branch raises Error.
        w.connection().execute("UPDATE ReinsurerContact SET ReinsurerID = 99 WHERE ReinsurerContactID = 1");
        ScriptedPrompter script;
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        // The Error leaves SendCase; request 3, later in the loop, is never built.
        QVERIFY_THROWS_EXCEPTION(Error, data::SendCase("1", ""));
        // The stop message held before the error is still shown, once.
        QCOMPARE(script.messages(),
                 QStringList{"This case will not be sent because the request record doesn't have an associated reinsurer."});
        QCOMPARE(w.rows.count("XMLSendQueue"), 1);
        // Contact 5's row holds request 1, the last request built before the error.
        QVERIFY(w.sendRow(5, "CaseXML").contains(R"(<Request ID="1")"));  // request 3 was not reached
        QCOMPARE(w.rows.count("XMLResponseQueue"), 0);
    }

    void resendRewritesThePairsRows_data() { test::AddEngineRows(); }
    void resendRewritesThePairsRows() {
        QFETCH(QString, engine);
        World w(engine);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        const QString firstGuid = w.pollRow(1, "RequestGUID");
        auto& c = w.connection();
        // Marks the first run's rows as failed, with an error and a stop time, to see what a
        // resend resets.
        c.execute("UPDATE XMLSendQueue SET SendStatus = 'Failed', ErrorMessage = 'timeout', TimeStop = '2026-03-07 08:00:00'");
        c.execute("UPDATE XMLResponseQueue SET ResponseStatus = 'Recieved', ErrorMessage = 'x'");
        c.execute("UPDATE Request SET StatusCode = 'REQUEST_SENT'");
        // Resends contact 1 alone; no prompt is expected.
        data::SendCase("1", "1");
        QVERIFY(script.seen().isEmpty());
        QCOMPARE(w.rows.count("XMLSendQueue"), 2);
        QCOMPARE(w.sendRow(1, "SendStatus"), QStringLiteral("Pending"));
        QCOMPARE(w.sendRow(1, "ErrorMessage"), QString());
        // The stop time survives the resend, while status and error message are reset.
        QCOMPARE(db::Recordset::toDateTime(w.rows.scalar("SELECT TimeStop FROM XMLSendQueue WHERE ContactID = 1")),
                 QDateTime(QDate(2026, 3, 7), QTime(8, 0), Qt::UTC));
        QCOMPARE(w.sendRow(5, "SendStatus"), QStringLiteral("Failed"));  // another contact's row is not touched
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM Request WHERE RequestID = 2").toString(), QStringLiteral("REQUEST_PENDING"));
        // Request 1 belongs to contact 5 and keeps the status set above.
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM Request WHERE RequestID = 1").toString(), QStringLiteral("REQUEST_SENT"));
        QCOMPARE(w.rows.count("XMLResponseQueue"), 1);
        QCOMPARE(w.pollRow(1, "ResponseStatus"), QStringLiteral("Pending"));
        QCOMPARE(w.pollRow(1, "ErrorMessage"), QString());
        const QString secondGuid = w.pollRow(1, "RequestGUID");
        // The polling row gets a new GUID, and its request document is rebuilt with it.
        QVERIFY(secondGuid != firstGuid);
        QVERIFY(w.pollRow(1, "RequestXML").contains(secondGuid));
    }

    void inactiveReinsurersAreNotQueued_data() { test::AddEngineRows(); }
    void inactiveReinsurersAreNotQueued() {
        QFETCH(QString, engine);
        World w(engine);
        // Only reinsurer 3 (contact 5) is inactive, leaving request 2 as the one request to send.
        w.connection().execute("UPDATE Reinsurer SET Active = 0 WHERE ReinsurerID = 3");
        const db::Recordset toSend = data::GetRequestsToSend("1", "");
        QCOMPARE(toSend.recordCount(), 1);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        QCOMPARE(w.rows.count("XMLSendQueue"), 1);
        QCOMPARE(w.rows.count("XMLSendQueue", "ContactID = 5"), 0);
        // Both of contact 5's requests stay pending, as nothing was built for them.
        QCOMPARE(w.rows.count("Request", "ContactID = 5 AND StatusCode = 'REQUEST_PENDING'"), 2);
        // Nothing pending: nothing built, nothing shown.
        w.connection().execute("UPDATE Request SET StatusCode = 'REQUEST_SENT'");
        data::SendCase("1", "");
        QVERIFY(script.seen().isEmpty());
    }

    // Hostile values cannot add or change an element of the stored documents.
    void hostileValuesStayValues_data() { test::AddEngineRows(); }
    void hostileValuesStayValues() {
        QFETCH(QString, engine);
        World w(engine);
        // Holds closing tags, an element, an entity text, both quotes, character 1 (which XML
        // cannot carry) and non-ASCII letters.
        const QString nasty = QStringLiteral("</Cases><FILE>evil</FILE>&amp;\"'\x01 Łódź");
        auto& c = w.connection();
        c.execute("UPDATE CedingCase SET ApplicationID = ?, PublicComments = ?", {nasty, nasty});
        c.execute("UPDATE CaseImage SET FileName = ? WHERE ImageID = 1", {nasty});
        c.execute("UPDATE Reinsurer SET Name = ? WHERE ReinsurerID = 3", {nasty});
        c.execute("UPDATE CedingCompany SET Name = ?", {nasty});
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        QVERIFY(script.seen().isEmpty());
        pugi::xml_document caseDoc, job, request;
        QVERIFY(shared::XmlFromString(caseDoc, w.sendRow(5, "CaseXML")));
        QVERIFY(shared::XmlFromString(job, w.sendRow(5, "JobXML")));
        QVERIFY(shared::XmlFromString(request, w.pollRow(1, "RequestXML")));
        // The expected value is the same text minus character 1, which the writers drop.
        const QString kept = QString(nasty).remove(QChar(1));  // a character XML cannot carry is left out
        const pugi::xml_node theCase = caseDoc.child("Cases").child("Case");
        QCOMPARE(shared::AttributeText(theCase, "ApplicationID"), kept);
        QCOMPARE(shared::AttributeText(theCase, "Comment"), kept);
        QCOMPARE(shared::AttributeText(theCase.child("Documents").child("Document"), "Filename"), kept);
        QCOMPARE(shared::AttributeText(theCase.child("Requests").child("Request").child("Reinsurer"), "ReinsurerName"), kept);
        // The hostile text adds no node: the document still has just the declaration and Cases.
        QCOMPARE(std::distance(caseDoc.children().begin(), caseDoc.children().end()), 2);  // declaration and Cases
        const pugi::xml_node files = job.child("Job").child("FILES");
        // Three FILE elements as before, so a value holding "<FILE>" did not add one.
        QCOMPARE(std::distance(files.children().begin(), files.children().end()), 3);
        // The generated case file is named after the ApplicationID, so the hostile text becomes
        // part of that path, as text.
        QCOMPARE(QString::fromUtf8(files.child("FILE").text().get()), w.programFolder() + "/" + kept + ".xml");
        QCOMPARE(shared::AttributeText(job.child("Job").child("REINSURER"), "NAME"), kept);
        QCOMPARE(QString::fromUtf8(request.child("TXLifeRequest").child("OLife").child("SourceInfo").child("SourceInfoName").text().get()),
                 kept);
    }

    // The jobs escape "&" and "<" (and the double quote in attribute values) and nothing else, so
    // the outside services read ">" and "'" as they were typed.
    void jobTextEscapesOnlyWhatXmlRequires_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("fragment");
        // Several rows update the printer path, the PAPER text of contact 5's send job.
        const QString printer = QStringLiteral("UPDATE ConfigInfo SET TextValue = ? WHERE ConfigKey = 'SenderApp_PrinterPath'");
        // Each row gives the statement that stores the value, which job to read ("send" for
        // contact 5, "extranet" for contact 1's send job, "poll" for its polling job), and the
        // text it must contain.
        const struct {
            const char* name;
            QString statement, value, job, fragment;
        } rows[] = {
            {"PAPER", printer, "//printsrv/Queue>1", "send", "<PAPER>//printsrv/Queue>1</PAPER>"},
            {"PAPER ]]>", printer, "//printsrv/a]]>b>", "send", "<PAPER>//printsrv/a]]&gt;b></PAPER>"},
            {"FILE", "UPDATE CaseImage SET FileName = ? WHERE ImageID = 1", "<notes> & 'draft'.pdf", "send",
             "<FILE>//fileserver/underwriting/2026/&lt;notes> &amp; 'draft'.pdf</FILE>"},
            {"SMTP", "UPDATE ReinsurerContact SET Email = ? WHERE ReinsurerContactID = 5", "\"June\" <june@x.test>", "send",
             "\">\"June\" &lt;june@x.test></SMTP>"},
            {"HTTPS", "UPDATE Reinsurer SET ExtranetSubmitPath = ? WHERE ReinsurerID = 1", "/upload?a>1&b='2'", "extranet",
             "\">https://extranet.northgate-re.example.test/upload?a>1&amp;b='2'</HTTPS>"},
            {"polling HTTPS", "UPDATE Reinsurer SET ExtranetPollPath = ? WHERE ReinsurerID = 1", "/poll.asp?since>0", "poll",
             "\">/poll.asp?since>0</HTTPS>"},
            {"NAME", "UPDATE Reinsurer SET Name = ? WHERE ReinsurerID = 3", "O'Brien > \"Re\" & <Co>", "send",
             "<REINSURER NAME=\"O'Brien > &quot;Re&quot; &amp; &lt;Co>\"><TRANSPORT"},
            {"polling NAME", "UPDATE Reinsurer SET Name = ? WHERE ReinsurerID = 1", "O'Brien > Re", "poll",
             "<REINSURER NAME=\"O'Brien > Re\"><TRANSPORT"},
            {"CERTPATH", "UPDATE ReinsurerContact SET CertPath = ? WHERE ReinsurerContactID = 5", "/certs/'a'>b", "send",
             "<SMTP CERTPATH=\"/certs/'a'>b\" SERVER="},
            {"polling PASSWORD", "UPDATE Reinsurer SET ExtranetPollPassword = ? WHERE ReinsurerID = 1", "it's>\"x\"", "poll",
             "<HTTPS PASSWORD=\"it's>&quot;x&quot;\" UNAME=\"sample.poll\""},
            {"PROXYPASSWORD", "UPDATE ConfigInfo SET TextValue = ? WHERE ConfigKey = 'ProxyPassword'", "p'w>&", "send",
             " PROXYPASSWORD=\"p'w>&amp;\">"},
        };
        for (const QString& e : test::Engines()) {
            for (const auto& r : rows) test::EngineRow(e, r.name) << r.statement << r.value << r.job << r.fragment;
        }
    }
    void jobTextEscapesOnlyWhatXmlRequires() {
        QFETCH(QString, engine);
        QFETCH(QString, statement);
        QFETCH(QString, value);
        QFETCH(QString, job);
        QFETCH(QString, fragment);
        World w(engine);
        w.connection().execute(statement, {value});
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join(" | ")));
        // Picks the job named by the row; any other value of job reads the polling job.
        const QString stored = job == "send"       ? w.sendRow(5, "JobXML")
                               : job == "extranet" ? w.sendRow(1, "JobXML")
                                                   : w.pollRow(1, "JobXML");
        QVERIFY2(stored.contains(fragment), qPrintable(stored));
        // The escaping must still leave each of the six stored documents acceptable to the strict
        // reader.
        for (const QString& xml : w.storedDocuments()) {
            QVERIFY2(strictXmlError(xml).isEmpty(), qPrintable(strictXmlError(xml) + ": " + xml));
        }
    }

    // A character XML cannot carry, typed or pasted into any value, is left out of every stored
    // document, so a strict reader takes them all; tab, line feed and carriage return stay.
    void charactersXmlCannotCarryAreLeftOut_data() { test::AddEngineRows(); }
    void charactersXmlCannotCarryAreLeftOut() {
        QFETCH(QString, engine);
        World w(engine);
        QString bad = unwritable();
        // NUL is added only for sqlite.
        if (engine == "sqlite") bad += QChar(0);  // PostgreSQL text cannot hold it at all
        // The bad characters are placed before and after the kept whitespace, so the result is
        // "Ann" followed by tab, "x", CRLF and "y".
        const QString typed = QStringLiteral("Ann") + bad + QStringLiteral("\tx\r\ny") + bad;
        const QString kept = QStringLiteral("Ann\tx\r\ny");
        auto& c = w.connection();
        c.execute("UPDATE CedingCase SET ApplicationID = ?, PublicComments = ?", {typed, typed});
        c.execute("UPDATE Applicant SET FirstName = ? WHERE ApplicantID = 1", {typed});
        c.execute("UPDATE CaseImage SET FileName = ?, CaseComment = ? WHERE ImageID = 1", {typed, typed});
        c.execute("UPDATE Request SET SpecificComments = ?", {typed});
        // Both reinsurers get the value, so it reaches the paper job's name and the polling job's
        // path.
        c.execute("UPDATE Reinsurer SET Name = ?, ExtranetPollPath = ? WHERE ReinsurerID IN (1, 3)", {typed, typed});
        c.execute("UPDATE CedingCompany SET Name = ?", {typed});
        // Sets the PAPER text and the PROXYUSERNAME attribute of the jobs.
        c.execute("UPDATE ConfigInfo SET TextValue = ? WHERE ConfigKey IN ('SenderApp_PrinterPath', 'ProxyUsername')",
                  {typed});
        // The database still holds the characters, so dropping them is the writers' doing.
        QCOMPARE(w.rows.scalar("SELECT ApplicationID FROM CedingCase").toString(), typed);  // the database holds them
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join(" | ")));

        const QStringList documents = w.storedDocuments();
        for (const QString& xml : documents) {
            QVERIFY2(strictXmlError(xml).isEmpty(), qPrintable(strictXmlError(xml) + ": " + xml));
            // The check runs per UTF-16 code unit of bad.
            for (const QChar ch : bad) QVERIFY2(!xml.contains(ch), qPrintable(xml));
        }
        // Values read back without the characters, the whitespace kept.
        pugi::xml_document caseDoc;
        QVERIFY(shared::XmlFromString(caseDoc, w.sendRow(5, "CaseXML")));
        const pugi::xml_node theCase = caseDoc.child("Cases").child("Case");
        QCOMPARE(shared::AttributeText(theCase, "Comment"), kept);
        QCOMPARE(shared::AttributeText(theCase.child("Applicants").child("Applicant"), "FirstName"), kept);
        QCOMPARE(shared::AttributeText(theCase.child("CedingCompany"), "Name"), kept);
        const pugi::xml_node document = theCase.child("Documents").child("Document");
        QCOMPARE(shared::AttributeText(document, "Filename"), kept);
        QCOMPARE(shared::AttributeText(document, "Comment"), kept);
        QCOMPARE(shared::AttributeText(theCase.child("Requests").child("Request"), "Comments"), kept);
        // The jobs and the request read back without them too, tab and line ends as stored.
        const test::XmlReadBack job = test::ReadBackXml(w.sendRow(5, "JobXML"));
        // Image 1's changed name loses the characters, while image 3's unchanged name reads back
        // as seeded.
        QCOMPARE(job.values("FILE"), (QStringList{w.programFolder() + "/" + kept + ".xml", "//fileserver/underwriting/2026/" + kept,
                                                  "//fileserver/underwriting/2026/labs & \"notes\".txt"}));
        QCOMPARE(job.value("PAPER"), kept);
        QCOMPARE(job.value("REINSURER@NAME"), kept);
        QCOMPARE(job.value("HTTPS@PROXYUSERNAME"), kept);
        // The polling job's HTTPS text is the poll path as stored, here the cleaned value.
        QCOMPARE(test::ReadBackXml(w.pollRow(1, "JobXML")).value("HTTPS"), kept);
        const test::XmlReadBack request = test::ReadBackXml(w.pollRow(1, "RequestXML"));
        // PolNumber comes from the ApplicationID, PolFirst from the primary applicant and
        // SourceInfoName from the ceding company.
        for (const char* element : {"PolNumber", "PolFirst", "SourceInfoName"}) QCOMPARE(request.value(element), kept);
    }

    // Each writer of the queued documents, read back by a strict reader and by the one the program
    // reads with, gives every value as it was set, in an attribute and in a text.
    void writersReadBackAsSet_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("tab") << QStringLiteral("a\tb\t");
        QTest::newRow("carriage return") << QStringLiteral("\ra\rb");
        QTest::newRow("line feed") << QStringLiteral("a\nb\n");
        // Read back exactly, a raw CR, LF or tab in an attribute would be normalised to spaces,
        // and a raw CRLF in text would become LF. So passing rows show the writers emit these as
        // character references.
        QTest::newRow("CRLF") << QStringLiteral("a\r\nb\r\n\r\n");
        QTest::newRow("blanks") << QStringLiteral("  a  b  ");
        // Holds a literal "&amp;" and "&#9;", which must come back as typed, not decoded.
        QTest::newRow("markup") << QStringLiteral("<&\"']]>]]]>&amp;&#9;");
        // Characters outside the BMP are surrogate pairs in a QString and must be written as one
        // character each.
        QTest::newRow("outside the BMP") << QString::fromUcs4(U"\U0001F600\U00020000\U0010FFFD");
        QTest::newRow("combining marks") << QStringLiteral("Mu\u0308ller N\u0303u\u0301n\u0303ez");
        QTest::newRow("all at once") << QStringLiteral("\t<a>\r\n\"b\" & ']]>\r") + QString::fromUcs4(U"\U0001F600e\u0301");
    }
    void writersReadBackAsSet() {
        QFETCH(QString, value);
        pugi::xml_document doc;
        // The declaration makes the strict reader see a complete XML 1.0 document.
        doc.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
        pugi::xml_node a = doc.append_child("a");
        shared::SetAttribute(a, "b", value);
        shared::SetText(a.append_child("c"), value);
        // An empty element d checks that each writer gives it one empty value, not a missing one.
        a.append_child("d");
        // Three writers: XmlToString with each setting of its flag, and JobXmlToString.
        for (const QString& xml : {shared::XmlToString(doc, true), shared::XmlToString(doc, false), shared::JobXmlToString(doc)}) {
            const test::XmlReadBack strict = test::ReadBackXml(xml);
            QVERIFY2(strict.error.isEmpty(), qPrintable(strict.error + ": " + xml));
            QCOMPARE(strict.value("a@b"), value);
            QCOMPARE(strict.value("c"), value);
            // values("d") lists one entry per element, so one empty string means exactly one empty
            // d.
            QCOMPARE(strict.values("d"), QStringList{QString()});
            pugi::xml_document again;
            QVERIFY(shared::XmlFromString(again, xml));
            QCOMPARE(shared::AttributeText(again.child("a"), "b"), value);
            QCOMPARE(QString::fromUtf8(again.child("a").child("c").text().get()), value);
        }
    }

    void xmlCharacters_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kept");
        const QString pair = QString::fromUcs4(U"\U0001F600\U0010FFFF");
        // U+FFFD and the private-use U+E000 are XML 1.0 characters and are kept.
        const QString ordinary = QStringLiteral("Łódź & <x> \"'\uFFFD\uE000");
        QTest::newRow("ordinary") << ordinary << ordinary;
        QTest::newRow("whitespace") << QStringLiteral("\t\n\r ") << QStringLiteral("\t\n\r ");
        // Every unwritable character and a NUL are removed, leaving the three letters.
        QTest::newRow("controls") << "a" + unwritable() + "b" + QChar(0) + "c" << QStringLiteral("abc");
        // A pair up to U+10FFFF is inside the XML character range and stays whole.
        QTest::newRow("surrogate pairs") << pair << pair;
        QTest::newRow("unpaired surrogates")
            << QString(QChar(0xDC00)) + "a" + QChar(0xD800) + QChar(0xD83D) + pair + QChar(0xD800)
            << "a" + pair;
    }
    void xmlCharacters() {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        QCOMPARE(shared::XmlCharacters(value), kept);
        // The strict reader the stored documents are checked with refuses what is left out, raw and
        // as a reference.
        for (const QChar c : value) {
            // Only code units missing from kept are tried. A high surrogate that also starts the
            // kept pair is skipped by this check.
            if (!kept.contains(c)) {
                QVERIFY(!strictXmlError(QStringLiteral("<a b=\"%1\"/>").arg(c)).isEmpty());
                if (!c.isSurrogate()) {
                    // The reference form is tried only for non-surrogates.
                    QVERIFY(!strictXmlError(QStringLiteral("<a>&#%1;</a>").arg(c.unicode())).isEmpty());
                }
            }
        }
        // Set as an attribute and a text, the value makes documents that reader takes.
        pugi::xml_document doc;
        pugi::xml_node a = doc.append_child("a");
        shared::SetAttribute(a, "b", value);
        shared::SetText(a, value);
        // Both writers must leave out what XmlCharacters removes, so each document passes the
        // strict reader.
        for (const QString& xml : {shared::XmlToString(doc, false), shared::JobXmlToString(doc)}) {
            QVERIFY2(strictXmlError(xml).isEmpty(), qPrintable(strictXmlError(xml)));
        }
    }

    // A name holding "%1", "%2" or "%3" is shown as typed in every message of a submission.
    void placeholdersInNamesShowAsTyped_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("failingTables");
        QTest::addColumn<QStringList>("messages");
        const QString prefix = QStringLiteral("These requests were not queued for sending:\r\n\r\n");
        // The reinsurer name followed by the contact's first and last names; the placeholders in
        // these names must not be filled in by one another.
        const QString northgate = QStringLiteral("Halvorsen %3 Re, %1 %2");
        const QString brightwater = QStringLiteral("Brightwater %1%2 Re, %3 %1");
        const QString noPrinter =
            QStringLiteral(": the configuration has no 'SenderApp_PrinterPath' setting (the printer of paper delivery).");
        const QString noBenefit = QStringLiteral(
            "This case will not be sent because one of the applicant \"%2 %1\" doesn't have any benefits associated.");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "queued") << QString() << QStringList() << QStringList();
            // A missing printer setting gives one message after the loop with a line per request,
            // each naming the contact and the request number.
            test::EngineRow(e, "setting missing")
                << "DELETE FROM ConfigInfo WHERE ConfigKey = 'SenderApp_PrinterPath'" << QStringList()
                << QStringList{prefix + brightwater + " (request 1)" + noPrinter + "\r\n" + northgate + " (request 2)" +
                               noPrinter + "\r\n" + brightwater + " (request 3)" + noPrinter};
            // A missing benefit stops each of the three requests with its own message; the polling
            // job gets none here.
            test::EngineRow(e, "applicant without benefits")
                << "DELETE FROM CedingCaseBenefit WHERE ApplicantID = 2" << QStringList()
                << QStringList{noBenefit, noBenefit, noBenefit};
            // The engine words the reason of a failed write ({reason}), naming the forced failure.
            const QString failed = QStringLiteral(": {reason}");
            // With both queue inserts forced to fail, one message lists the three send jobs and
            // the polling job.
            test::EngineRow(e, "writes fail")
                << QString() << QStringList{"XMLSendQueue", "XMLResponseQueue"}
                << QStringList{prefix + brightwater + " (request 1)" + failed + "\r\n" + northgate + " (request 2)" + failed +
                               "\r\n" + brightwater + " (request 3)" + failed + "\r\n" + northgate + " (polling job)" + failed};
        }
    }
    void placeholdersInNamesShowAsTyped() {
        QFETCH(QString, engine);
        QFETCH(QString, damage);
        QFETCH(QStringList, failingTables);
        QFETCH(QStringList, messages);
        World w(engine);
        auto& c = w.connection();
        c.execute("UPDATE Reinsurer SET Name = 'Halvorsen %3 Re' WHERE ReinsurerID = 1");
        c.execute("UPDATE Reinsurer SET Name = 'Brightwater %1%2 Re' WHERE ReinsurerID = 3");
        c.execute("UPDATE ReinsurerContact SET FirstName = '%1', LastName = '%2' WHERE ReinsurerContactID = 1");
        c.execute("UPDATE ReinsurerContact SET FirstName = '%3', LastName = '%1' WHERE ReinsurerContactID = 5");
        // Makes Bob's first name "%2" and surname "%1".
        c.execute("UPDATE Applicant SET FirstName = '%2', Surname = '%1' WHERE ApplicantID = 2");
        // Shown in the job when nothing fails, where the file name must read as typed.
        c.execute("UPDATE CaseImage SET FileName = '%1 %2 %3.pdf' WHERE ImageID = 1");
        if (!damage.isEmpty()) c.execute(damage);
        for (const QString& table : failingTables) test::ForceFailureOn(w, table, "INSERT");
        ScriptedPrompter script;
        // One Ok per expected message, so an extra or missing message shows up in unexpected().
        for (qsizetype i = 0; i < messages.size(); ++i) script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        data::SendCase("1", "");
        QVERIFY(script.unexpected().isEmpty());
        if (failingTables.isEmpty()) {
            QCOMPARE(script.messages(), messages);
        } else {
            QCOMPARE(script.messages().size(), messages.size());
            for (qsizetype i = 0; i < messages.size(); ++i) {
                // The message is escaped as a literal, then the escaped {reason} becomes a pattern
                // for one line of text containing "forced failure". This allows any engine
                // wording.
                const QString pattern = QRegularExpression::escape(messages.at(i))
                                            .replace(QRegularExpression::escape("{reason}"), "[^\\r]*forced failure[^\\r]*");
                const QRegularExpression shown(QRegularExpression::anchoredPattern(pattern));
                QVERIFY2(shown.match(script.messages().at(i)).hasMatch(), qPrintable(script.messages().at(i)));
            }
        }
        // With no damage, the file name keeps its placeholders literally in the paper job.
        if (messages.isEmpty()) QVERIFY(w.sendRow(5, "JobXML").contains("/2026/%1 %2 %3.pdf</FILE>"));
    }

    void textForms_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("flag");
        QTest::newRow("zero") << QVariant(0) << "N";
        QTest::newRow("one") << QVariant(1) << "Y";
        // A null int QVariant gives "Y", like any value other than 0.
        QTest::newRow("empty") << QVariant(QMetaType::fromType<int>()) << "Y";
        QTest::newRow("two") << QVariant(2) << "Y";
    }
    void textForms() {
        QFETCH(QVariant, value);
        QFETCH(QString, flag);
        QCOMPARE(data::FlagText(value), flag);
        // A midnight time gives the date alone, with month and day unpadded.
        QCOMPARE(data::DateText(QVariant(QStringLiteral("2026-12-25 00:00:00"))), QStringLiteral("12/25/2026"));
        // Any other time adds a 12-hour clock with seconds and AM/PM; the hour is unpadded while
        // minutes and seconds are padded.
        QCOMPARE(data::DateText(QVariant(QDateTime(QDate(2026, 1, 2), QTime(23, 5, 1)))), QStringLiteral("1/2/2026 11:05:01 PM"));
        // Trailing zeros of the decimal part are dropped.
        QCOMPARE(data::AmountText(QVariant(QStringLiteral("1234567.8900"))), QStringLiteral("1234567.89"));
        // Spaces are trimmed and the rest is upper-cased.
        QCOMPARE(data::TransportType(" PC Fax "), QStringLiteral("PC FAX"));
        // This description containing "extranet" maps to EXTRANET rather than to its upper-cased
        // text.
        QCOMPARE(data::TransportType("Our extranet (new)"), QStringLiteral("EXTRANET"));
    }
};

// Runs the tests without a GUI application; the moc include is needed because Q_OBJECT is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestDataSubmission)
#include "tst_data_submission.moc"
