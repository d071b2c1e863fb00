/*
 * Fills an empty database with synthetic, repeatable insurance and reinsurance data by running
 * large INSERT ... SELECT statements written in a small template language. expand() rewrites each
 * template: {Name} becomes a lookup in the one-row BenchParams table, and the RND, STAMP, HEX8 and
 * LIST calls become SQL for the current dialect, so one template text serves both PostgreSQL and
 * SQLite. run() fixes the order of the stages. prepare checks that the database is empty and tunes
 * the session, and createHelpers builds the temporary lookup tables that every later statement
 * reads. The fill steps then write parties, cases, applicants, benefits, requests and queue rows,
 * each built from rows already written, and finish moves the identity sequences past the explicit
 * keys and drops the helpers. Keys are computed from row numbers rather than read back, and every
 * random choice is a function of a row number, a per-call constant and the seed, so the same seed
 * and size give the same data.
 */
#include "generate/Generator.h"

#include <QElapsedTimer>
#include <QVariantList>
#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/db/Recordset.h"
#include "shared/Schema.h"

namespace vantrel::bench {

namespace {

// Fixed party counts: the same at every size, so that per-user shares stay as at size 1.
constexpr qint64 kCasesAtSizeOne = 100000;
// One hundred ceding contacts at every size. Odd numbers become underwriters and even ones
// administrators, and a case picks each kind with RND over half this count, so 50 contacts of each
// kind share all the cases.
constexpr qint64 kCedingContacts = 100;
// Must equal the length of kReinsurerNames, which createHelpers checks. Reinsurer keys run 1..50,
// and the SQL maps contact c to reinsurer (c - 1) % 50 + 1 through {Reinsurers}.
constexpr qint64 kReinsurers = 50;
// Four contacts per reinsurer give 200 reinsurer contacts, keyed 1..200, with contact key =
// reinsurer key + 50 * k for k from 0 to 3. So key 57 is the second contact (k = 1) of reinsurer
// 7.
constexpr qint64 kContactsPerReinsurer = 4;
// Contacts asked per case, stored as PerCase: each case gets slots 0..3. Request, response and
// placed keys are 4 * (benefit - 1) + slot + 1, so benefit 3, slot 2 gives key 11.
constexpr qint64 kContactsPerCase = 4;
// Also bounds the seed term: createHelpers first reduces the seed into 0..kModulus - 1 and then
// scales it.
constexpr qint64 kModulus = 2147483647;  // 2^31 - 1, so that a square still fits 64 bits

// Generated keys that PostgreSQL's identity sequences must follow (table, key column).
const QList<QPair<QString, QString>> kGeneratedKeys = {
    {QStringLiteral("CedingCase"), QStringLiteral("CaseID")},
    {QStringLiteral("Applicant"), QStringLiteral("ApplicantID")},
    {QStringLiteral("CedingCaseBenefit"), QStringLiteral("CedingCaseBenefitID")},
    {QStringLiteral("CaseImage"), QStringLiteral("ImageID")},
    {QStringLiteral("Request"), QStringLiteral("RequestID")},
    {QStringLiteral("Placed"), QStringLiteral("PlacedID")},
    {QStringLiteral("CedingCompany"), QStringLiteral("CedingCompanyID")},
    {QStringLiteral("CedingContact"), QStringLiteral("CedingContactID")},
    {QStringLiteral("Reinsurer"), QStringLiteral("ReinsurerID")},
    {QStringLiteral("ReinsurerContact"), QStringLiteral("ReinsurerContactID")},
    {QStringLiteral("Plans"), QStringLiteral("PlanID")},
};

// Every temporary table the generator creates, nine in all: seven from createHelpers and two from
// fillCases. finish drops each one by this name, so any new helper table has to be listed here as
// well.
const QStringList kHelperTables = {
    QStringLiteral("BenchCaseContact"), QStringLiteral("BenchCase"),      QStringLiteral("BenchBenefitPattern"),
    QStringLiteral("BenchImpairment"),  QStringLiteral("BenchState"),     QStringLiteral("BenchSurnameSlot"),
    QStringLiteral("BenchList"),        QStringLiteral("BenchNumbers"),   QStringLiteral("BenchParams"),
};

// Common surnames, most frequent first: the weights below fall with the position.
const QStringList kSurnames = {
    "Smith",     "Johnson",  "Williams",  "Brown",    "Jones",     "Garcia",    "Miller",    "Davis",
    "Rodriguez", "Martinez", "Hernandez", "Lopez",    "Gonzalez",  "Wilson",    "Anderson",  "Thomas",
    "Taylor",    "Moore",    "Jackson",   "Martin",   "Lee",       "Perez",     "Thompson",  "White",
    "Harris",    "Sanchez",  "Clark",     "Ramirez",  "Lewis",     "Robinson",  "Walker",    "Young",
    "Allen",     "King",     "Wright",    "Scott",    "Torres",    "Nguyen",    "Hill",      "Flores",
    "Green",     "Adams",    "Nelson",    "Baker",    "Hall",      "Rivera",    "Campbell",  "Mitchell",
    "Carter",    "Roberts",  "Gomez",     "Phillips", "Evans",     "Turner",    "Diaz",      "Parker",
    "Cruz",      "Edwards",  "Collins",   "Reyes",    "Stewart",   "Morris",    "Morales",   "Murphy",
    "Cook",      "Rogers",   "Gutierrez", "Ortiz",    "Morgan",    "Cooper",    "Peterson",  "Bailey",
    "Reed",      "Kelly",    "Howard",    "Ramos",    "Kim",       "Cox",       "Ward",      "Richardson",
    "Watson",    "Brooks",   "Chavez",    "Wood",     "James",     "Bennett",   "Gray",      "Mendoza",
    "Ruiz",      "Hughes",   "Price",     "Alvarez",  "Castillo",  "Sanders",   "Patel",     "Myers",
    "Long",      "Ross",     "Foster",    "Jimenez",  "Powell",    "Jenkins",   "Perry",     "Russell",
    "Sullivan",  "Bell",     "Coleman",   "Butler",   "Henderson", "Barnes",    "Gonzales",  "Fisher",
    "Vasquez",   "Simmons",  "Romero",    "Jordan",   "Patterson", "Alexander", "Hamilton",  "Graham",
    "Reynolds",  "Griffin",  "Wallace",   "Moreno",   "West",      "Cole",      "Hayes",     "Bryant",
    "Herrera",   "Gibson",   "Ellis",     "Tran",     "Medina",    "Aguilar",   "Stevens",   "Murray",
    "Ford",      "Castro",   "Marshall",  "Owens",    "Harrison",  "Fernandez", "McDonald",  "Woods",
    "Washington", "Kennedy", "Wells",     "O'Brien",  "Henry",     "Chen",
};

// Positions 0-49 are women's names, 50-99 men's: an applicant's first name follows Gender.
const QStringList kFirstNames = {
    "Mary",     "Patricia", "Jennifer", "Linda",    "Elizabeth", "Barbara",  "Susan",       "Jessica",
    "Sarah",    "Karen",    "Lisa",     "Nancy",    "Betty",     "Sandra",   "Margaret",    "Ashley",
    "Kimberly", "Emily",    "Donna",    "Michelle", "Carol",     "Amanda",   "Melissa",     "Deborah",
    "Stephanie", "Dorothy", "Rebecca",  "Sharon",   "Laura",     "Cynthia",  "Amy",         "Kathleen",
    "Angela",   "Shirley",  "Brenda",   "Emma",     "Anna",      "Pamela",   "Nicole",      "Samantha",
    "Katherine", "Christine", "Helen",  "Debra",    "Rachel",    "Carolyn",  "Janet",       "Maria",
    "Catherine", "Heather",
    "James",    "Robert",   "John",     "Michael",  "David",     "William",  "Richard",     "Joseph",
    "Thomas",   "Christopher", "Charles", "Daniel", "Matthew",   "Anthony",  "Mark",        "Donald",
    "Steven",   "Andrew",   "Paul",     "Joshua",   "Kenneth",   "Kevin",    "Brian",       "George",
    "Timothy",  "Ronald",   "Jason",    "Edward",   "Jeffrey",   "Ryan",     "Jacob",       "Gary",
    "Nicholas", "Eric",     "Jonathan", "Stephen",  "Larry",     "Justin",   "Scott",       "Brandon",
    "Benjamin", "Samuel",   "Gregory",  "Alexander", "Patrick",  "Frank",    "Raymond",     "Jack",
    "Dennis",   "Jerry",
};

// Fifty names, one per reinsurer key: reinsurer n takes position n - 1. Its lower-cased,
// hyphenated name also forms its mail and extranet domain.
const QStringList kReinsurerNames = {
    "Aldermoor Re",        "Ashcombe Life Re",     "Baywick Reinsurance",  "Blackfen Re",
    "Bramhill Life Re",    "Caldera Re",           "Carrick Reinsurance",  "Castlemere Re",
    "Cedarline Life Re",   "Copperfield Re",       "Dunmore Reinsurance",  "Eastbrook Re",
    "Elmstead Life Re",    "Fairhaven Re",         "Fenwick Reinsurance",  "Foxley Re",
    "Glenrock Life Re",    "Granite Bay Re",       "Greyhaven Reinsurance", "Hartwell Re",
    "Highmoor Life Re",    "Hollins Re",           "Ironbridge Reinsurance", "Juniper Re",
    "Kestrel Life Re",     "Kingsmere Re",         "Lakeland Reinsurance", "Larchwood Re",
    "Linden Life Re",      "Marlow Re",            "Meadowgate Reinsurance", "Millbrook Re",
    "Northcliff Life Re",  "Oakhurst Re",          "Pinecrest Reinsurance", "Quarry Hill Re",
    "Redfern Life Re",     "Ridgeway Re",          "Rosewell Reinsurance", "Saltmarsh Re",
    "Silverton Life Re",   "Stonebridge Re",       "Summerfield Reinsurance", "Thornbury Re",
    "Tidewater Life Re",   "Upton Re",             "Valewood Reinsurance", "Westerly Re",
    "Whitcombe Life Re",   "Yarrow Re",
};

// Three ceding companies. Company n takes position n - 1 of this list and of kCompanyIds,
// kStreets, kCities, kCityStates and kCityZips, so each of those lists needs at least three
// entries.
const QStringList kCompanies = {"Meridian Mutual Life", "Lakeshore Life Assurance", "Cobalt National Life"};
// Parallel to kCompanies: the same position gives the company's ID column.
const QStringList kCompanyIds = {"MML01", "LLA02", "CNL03"};

// Twenty cities whose positions line up with kCityStates and kCityZips. A reinsurer contact draws
// one position with RND(r, 408, 20) and reads all three lists with it, so the three lists must
// keep the same order and length.
const QStringList kCities = {"Chicago",    "Hartford",     "Des Moines", "Omaha",     "Columbus",
                             "Boston",     "Philadelphia", "Atlanta",    "Dallas",    "Denver",
                             "Minneapolis", "Charlotte",   "Nashville",  "Indianapolis", "Milwaukee",
                             "Kansas City", "Richmond",    "Louisville", "Portland",  "Phoenix"};
// State code of the city at the same position in kCities.
const QStringList kCityStates = {"IL", "CT", "IA", "NE", "OH", "MA", "PA", "GA", "TX", "CO",
                                 "MN", "NC", "TN", "IN", "WI", "MO", "VA", "KY", "OR", "AZ"};
// Zip code of the city at the same position, kept as text so that leading zeros survive.
const QStringList kCityZips = {"60601", "06103", "50309", "68102", "43215", "02110", "19103",
                               "30303", "75201", "80202", "55402", "28202", "37219", "46204",
                               "53202", "64105", "23219", "40202", "97204", "85004"};
// Twelve streets, which matches the modulus 12 used for reinsurer contact addresses; the ceding
// companies take positions 0 to 2.
const QStringList kStreets = {"Harbor Point", "Main Street",    "Market Street", "Oak Avenue",
                              "Elm Street",   "Commerce Drive", "Park Avenue",   "Lake Shore Drive",
                              "Financial Plaza", "River Road",  "Maple Avenue",  "Center Street"};

// Twenty-four entries, but applicants draw with modulus 30. Positions 24 to 29 find no BenchList
// row, LIST yields NULL and COALESCE turns it into an empty occupation, for about one applicant in
// five.
const QStringList kOccupations = {
    "Accountant", "Attorney",   "Teacher",         "Physician",         "Engineer",    "Sales Manager",
    "Business Owner", "Nurse",  "Software Developer", "Dentist",        "Pharmacist",  "Architect",
    "Real Estate Agent", "Financial Advisor", "Consultant", "Executive", "Pilot",      "Electrician",
    "Contractor", "Professor",  "Police Officer",  "Firefighter",       "Farmer",      "Retired"};

// Six file names for a case's second document, drawn with modulus 6, so every draw finds an entry.
const QStringList kDocuments = {"aps_report.tif",  "lab_results.pdf",       "paramed_exam.pdf",
                                "inspection_report.txt", "mvr_report.txt", "financial_statement.pdf"};

// Eight entries drawn with modulus 20. Positions 8 to 19 give NULL, which is stored as '', so
// about 60 % of cases have no internal comment.
const QStringList kInternalComments = {
    "Large case - review retention before placing.", "Prior decline with another carrier.",
    "Agent requests quick turnaround.",              "Awaiting attending physician statement.",
    "Financial underwriting required.",              "Check reinsurance treaty limits.",
    "Jumbo limit exceeded - facultative only.",      "Spouse applied under a separate case."};
// Eight entries drawn with modulus 16, so half the cases get an empty public comment.
const QStringList kPublicComments = {
    "Please provide your best offer.",      "APS and labs attached.",
    "Applicant is a private pilot, see questionnaire.", "Please respond within five business days.",
    "Informal inquiry only.",               "Recent EKG enclosed.",
    "Please quote with and without the flat extra.", "Additional requirements to follow."};
// Six entries drawn per case-contact pair with modulus 40, so 34 requests in 40 carry an empty
// specific comment.
const QStringList kSpecificComments = {"Please expedite.", "Per our phone call.", "Updated labs enclosed.",
                                       "Quote standard if possible.", "Resubmitted with the APS.",
                                       "Attention medical director."};
// Ten entries drawn with modulus 30 for answered responses, so two thirds of those have an empty
// comment.
const QStringList kReinsurerComments = {
    "Approved as applied.",            "Offer subject to a current EKG.",    "Rated for build.",
    "Flat extra for aviation.",        "Need APS before a final offer.",     "Declined due to cardiac history.",
    "Tentative pending labs.",         "Counter offer at table 2.",          "Postpone six months.",
    "Offer valid for 90 days."};
// Four messages, drawn with modulus 4 for failed sends only. Sent rows store '' and pending rows
// NULL instead.
const QStringList kSendErrors = {"Transport error: the connection timed out.",
                                 "SMTP server refused the message.", "Extranet login failed.",
                                 "Fax line busy after three attempts."};

// Surname weights fall with the position (about 11 to 1 from the first to the last), so that a
// surname search meets a few very common names and a long tail.
qint64 surnameWeight(qsizetype position) { return 1000 / (position + 15); }

}  // namespace

// Apart from asking the connection for its dialect, the constructor does no database work; all of
// it happens in run().
Generator::Generator(db::Connection& connection, GeneratorOptions options, Progress progress)
    : db_(connection), options_(options), progress_(std::move(progress)) {
    // Selects the SQL forms in stamp, hex8, analyze, prepare and finish. Any dialect other than
    // PostgreSQL takes the SQLite branches.
    postgres_ = db_.dialect() == db::Dialect::PostgreSQL;
    // Scales the case count by options_.size, rounds to the nearest whole number and keeps at
    // least one case. Size 0.25 gives 25000; size 1e-6 rounds 0.1 down to 0 and is raised to 1.
    cases_ = std::max<qint64>(1, std::llround(static_cast<double>(kCasesAtSizeOne) * options_.size));
}

// --- Template language --------------------------------------------------------------------------

QString Generator::rnd(const QString& x, const QString& k, const QString& m) const {
    // An affine step mod a prime, then a square mod another prime: cheap, integer-only and far
    // less regular than the affine step alone, whose choices for different k would be shifts of
    // one another.
    const QString t = QStringLiteral("(((") + x + QStringLiteral(") * 2654435761 + (SELECT SeedTerm FROM BenchParams) + (") +
                      k + QStringLiteral(") * 7919 + 1) % 2147483647)");
    // The draw lies in 0..m - 1 for non-negative x and k and m > 0, because both dialects give %
    // the sign of its dividend; RND(b.n, 2, 100) < 80 therefore holds for about 80 rows in 100.
    // The text repeats x twice and k three times, so long argument expressions lengthen the
    // statement. x times the first multiplier must stay within 64 bits. The SeedTerm subquery
    // makes every draw change with the seed.
    return QStringLiteral("(((") + t + QStringLiteral(" * ") + t + QStringLiteral(" + (") + k +
           QStringLiteral(")) % 2147483629) % (") + m + QStringLiteral("))");
}

// Turns a day offset and a second offset, both SQL expressions, into a timestamp counted from one
// fixed base moment. Seconds beyond 86400 carry into later days in both forms, so callers can add
// delays to a time of day.
QString Generator::stamp(const QString& days, const QString& seconds) const {
    // PostgreSQL multiplies an interval by the expression, so any integer expression can be used
    // as it is.
    if (postgres_) {
        return QStringLiteral("(TIMESTAMP '2015-01-01 00:00:00' + (") + days + QStringLiteral(") * INTERVAL '1 day' + (") +
               seconds + QStringLiteral(") * INTERVAL '1 second')");
    }
    // SQLite's datetime takes text modifiers, so each offset is cast and suffixed, as in '12 days'
    // and '30600 seconds'. The result is text in the form 'YYYY-MM-DD HH:MM:SS', whose year, month
    // and day later templates cut out with substr at positions 1, 6 and 9.
    return QStringLiteral("datetime('2015-01-01 00:00:00', CAST((") + days + QStringLiteral(") AS TEXT) || ' days', CAST((") +
           seconds + QStringLiteral(") AS TEXT) || ' seconds')");
}

// Formats a non-negative integer expression as eight upper-case hex digits with zero padding.
// Values up to 2^32 - 1 give exactly eight digits in both forms. The one caller builds hi * 65536
// + lo from two draws below 65536, which stays within that range.
QString Generator::hex8(const QString& x) const {
    if (postgres_) return QStringLiteral("upper(lpad(to_hex(") + x + QStringLiteral("), 8, '0'))");
    // printf's %08X pads and upper-cases in one step.
    return QStringLiteral("printf('%08X', ") + x + QStringLiteral(")");
}

// Rewrites a template into plain SQL in one left-to-right scan. String literals are copied
// untouched, {Name} becomes a BenchParams subquery, and the four macro calls are replaced by their
// SQL; everything else is copied as it stands. Macro arguments are expanded recursively before
// they are pasted in, so LIST('first', RND(b.n, 301, 100)) is resolved from the inside out.
// Malformed templates throw Error with kGenericFailure.
QString Generator::expand(const QString& sql) const {
    QString out;
    // Expansion mostly grows the text, since one RND call becomes over two hundred characters, so
    // reserving four times the input avoids most reallocations.
    out.reserve(sql.size() * 4);
    const qsizetype n = sql.size();
    // Letters, digits and underscore continue an identifier. A macro name counts only when it
    // starts a word, so a column such as XRND stays as written.
    auto isIdent = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Literals are checked first so that braces and macro names inside quoted text are never
        // rewritten.
        if (c == QLatin1Char('\'')) {
            // String literals pass unchanged ('' is a quote inside one).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote and keeps the literal open. In
                    // 'O''Brien' the scan skips the pair and stops at the final quote.
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Copies through the closing quote. An unterminated literal leaves j at n; mid then
            // copies the rest of the text and the loop ends.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('{')) {
            // Braces do not nest: the first } after the { closes it, and the text between the two
            // must be a BenchParams column name such as Cases.
            const qsizetype j = sql.indexOf(QLatin1Char('}'), i);
            // An unmatched { is an error; it is not copied through as text.
            if (j < 0) throw Error(Error::kGenericFailure, QStringLiteral("Unclosed { in a generator statement."));
            out += QStringLiteral("(SELECT ") + sql.mid(i + 1, j - i - 1) + QStringLiteral(" FROM BenchParams)");
            i = j + 1;
            continue;
        }
        // A word starts at a letter that does not follow an identifier character. Digits and
        // punctuation fall through to the single-character copy at the end of the loop.
        if (c.isLetter() && (i == 0 || !isIdent(sql.at(i - 1)))) {
            qsizetype j = i;
            while (j < n && isIdent(sql.at(j))) ++j;
            // The whole word is taken at once, so the tail of a longer identifier is never tested
            // as a macro.
            const QString word = sql.mid(i, j - i);
            const bool macro = word == QLatin1String("RND") || word == QLatin1String("STAMP") || word == QLatin1String("HEX8") ||
                               word == QLatin1String("LIST");
            // A macro name needs its ( directly after it. RND (x, 1, 2) with a space, or a bare
            // RND used as a name, is copied unchanged.
            if (!macro || j >= n || sql.at(j) != QLatin1Char('(')) {
                out += word;
                i = j;
                continue;
            }
            // Split the arguments at the commas of the outer level.
            QStringList args;
            // depth counts the parentheses opened inside the call, and only commas at depth 0
            // separate arguments, so RND(a, f(b, c), 7) has three arguments.
            qsizetype depth = 0;
            qsizetype start = j + 1;
            qsizetype k = j + 1;
            bool quoted = false;
            for (; k < n; ++k) {
                const QChar d = sql.at(k);
                // Toggling on every quote keeps commas and parentheses inside string arguments out
                // of the count. An escaped '' toggles twice and leaves the state as it was.
                if (d == QLatin1Char('\'')) quoted = !quoted;
                if (quoted) continue;
                if (d == QLatin1Char('(')) {
                    ++depth;
                } else if (d == QLatin1Char(')')) {
                    // The ) that matches the macro's own ( ends the argument list.
                    if (depth == 0) break;
                    --depth;
                } else if (d == QLatin1Char(',') && depth == 0) {
                    // Each argument is trimmed and expanded separately, so nested macros and
                    // {Name} references inside it are resolved before the outer macro pastes it
                    // in.
                    args << expand(sql.mid(start, k - start).trimmed());
                    start = k + 1;
                }
            }
            // Reaching the end of the text without the matching ) means the call was never closed.
            if (k >= n) throw Error(Error::kGenericFailure, QStringLiteral("Unclosed %1( in a generator statement.").arg(word));
            // The text after the last top-level comma is the final argument, so a call with c
            // commas has c + 1 arguments.
            args << expand(sql.mid(start, k - start).trimmed());
            // The argument count is part of the match: RND needs three, STAMP two, HEX8 one and
            // LIST two, and any other count reaches the throw below. LIST with a position that has
            // no list row yields NULL, which is why templates that draw past a list's end wrap it
            // in COALESCE.
            if (word == QLatin1String("RND") && args.size() == 3) {
                out += rnd(args.at(0), args.at(1), args.at(2));
            } else if (word == QLatin1String("STAMP") && args.size() == 2) {
                out += stamp(args.at(0), args.at(1));
            } else if (word == QLatin1String("HEX8") && args.size() == 1) {
                out += hex8(args.at(0));
            } else if (word == QLatin1String("LIST") && args.size() == 2) {
                // A lookup, not a join: the planners would otherwise loop over the short list
                // outside and evaluate the whole row source once per entry.
                out += QStringLiteral("(SELECT Value FROM BenchList WHERE ListName = ") + args.at(0) +
                       QStringLiteral(" AND k = (") + args.at(1) + QStringLiteral("))");
            } else {
                throw Error(Error::kGenericFailure, QStringLiteral("Wrong argument count for %1 in a generator statement.").arg(word));
            }
            // Resumes the scan after the macro's closing parenthesis.
            i = k + 1;
            continue;
        }
        // Anything else, including digits, operators and whitespace, is copied one character at a
        // time.
        out += c;
        ++i;
    }
    return out;
}

// --- Running ------------------------------------------------------------------------------------

qint64 Generator::run(const QString& sqlTemplate) { return db_.execute(expand(sqlTemplate)); }

// table is appended to the statement as it is, so it must be a plain table name.
void Generator::analyze(const QString& table) {
    // The planner of the next step needs the sizes of what was just written; SQLite's planner copes
    // without and gets one ANALYZE at the end.
    if (postgres_) db_.executeRaw(QStringLiteral("ANALYZE ") + table);
}

// Runs one template as its own committed transaction, refreshes planner statistics for the table
// it filled, and reports the name, the row count and the elapsed seconds. An empty table name
// skips the ANALYZE. Returns the count that db_.execute gives for the statement.
qint64 Generator::step(const QString& name, const QString& table, const QString& sqlTemplate) {
    QElapsedTimer timer;
    timer.start();
    // Each step commits separately, so its rows are in place before the next step's statement
    // reads them.
    db::Transaction transaction(db_);
    const qint64 rows = run(sqlTemplate);
    transaction.commit();
    // ANALYZE runs after the commit, on the rows the step has just written.
    if (!table.isEmpty()) analyze(table);
    // nsecsElapsed is converted to seconds, so 2 500 000 000 ns is reported as 2.5.
    if (progress_) progress_(name, rows, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    return rows;
}

// Writes one named list into BenchList with a single parameterised multi-row INSERT, one (name,
// position, value, CumLo, CumHi) row per entry. CumLo..CumHi is the half-open range of weight
// slots that an entry owns. With weight 1 each entry owns one slot, so CumLo = k and CumHi = k +
// 1.
void Generator::addList(const QString& name, const QStringList& values) {
    // One statement per list; only the surname list carries weights.
    const bool weighted = name == QLatin1String("surname");
    QString sql = QStringLiteral("INSERT INTO BenchList (ListName, k, Value, CumLo, CumHi) VALUES ");
    QVariantList params;
    qint64 cumulative = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) sql += QStringLiteral(", ");
        sql += QStringLiteral("(?, ?, ?, ?, ?)");
        const qint64 weight = weighted ? surnameWeight(i) : 1;
        params << name << static_cast<qlonglong>(i) << values.at(i) << static_cast<qlonglong>(cumulative)
               << static_cast<qlonglong>(cumulative + weight);
        // For surnames, weights 66, 62 and 58 at positions 0, 1 and 2 give the ranges [0, 66),
        // [66, 128) and [128, 186). The ranges tile 0..total without gaps or overlaps, which
        // BenchSurnameSlot relies on.
        cumulative += weight;
    }
    // Values go in as bound parameters, so quotes in names such as O'Brien need no escaping.
    db_.execute(sql, params);
}

// The order is fixed because each stage reads tables that earlier ones wrote: cases need the
// helper tables, and requests need both benefits and case contacts. finish drops the helper
// tables, so it must come last.
void Generator::run() {
    QElapsedTimer timer;
    timer.start();
    prepare();
    createHelpers();
    fillParties();
    fillCases();
    fillApplicants();
    fillBenefits();
    fillRequests();
    fillQueues();
    finish();
    // -1 is passed in place of a row count for the overall time.
    if (progress_) progress_(QStringLiteral("total"), -1, static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

// Refuses to run on a database that already holds cases, then sets session options for bulk
// writing on the dialect in use.
void Generator::prepare() {
    const db::Recordset taken = db_.query(QStringLiteral("SELECT count(*) FROM CedingCase"));
    // Case keys are written explicitly from 1 upward, so any existing case would collide. Only
    // CedingCase is checked; tables such as CedingContact and ReceiveMethod may hold rows, and
    // createHelpers uses their maxima as bases.
    if (taken.at(0, 0).toLongLong() != 0) {
        throw Error(Error::kGenericFailure, QStringLiteral("The database holds cases already; the generator fills an empty one."));
    }
    if (postgres_) {
        // Compiling the long generated expressions takes seconds per statement, more than the
        // statements themselves run.
        db_.executeRaw(QStringLiteral("SET jit = off"));
    } else {
        // Speed over safety while generating: a failed run leaves nothing worth keeping. The
        // rollback journal is cheap here, since appended pages need no journal copy.
        db_.executeRaw(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // synchronous=OFF skips the waits for data to reach the disk and leaves durability to the
        // operating system.
        db_.executeRaw(QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative cache_size counts KiB, so 524288 KiB gives a 512 MiB page cache.
        db_.executeRaw(QStringLiteral("PRAGMA cache_size=-524288"));
        // Temporary tables and their indexes, which hold every helper table here, stay in memory.
        db_.executeRaw(QStringLiteral("PRAGMA temp_store=MEMORY"));
    }
}

// Measures the existing reference data, checks it, and builds the temporary helper tables that the
// fill steps read. These are one parameter row, a number series, the text lists, the weighted
// surname slots, numbered states and impairments, and the benefit patterns. All of it is created
// and filled in one transaction.
void Generator::createHelpers() {
    QElapsedTimer timer;
    timer.start();
    // Reads the first column of the first row as an integer; each query passed to it here is an
    // aggregate that returns exactly one row.
    auto scalar = [this](const QString& sql) { return db_.query(sql).at(0, 0).toLongLong(); };
    // Generated ceding contacts take keys ContactBase + 1 .. ContactBase + 100, after any contacts
    // already present. COALESCE gives 0 for an empty table.
    const qint64 contactBase = scalar(QStringLiteral("SELECT COALESCE(max(CedingContactID), 0) FROM CedingContact"));
    // New extranet receive methods are numbered after the existing ones. A contact whose method
    // key exceeds MethodBase is later labelled EXTRANET in the send queue.
    const qint64 methodBase = scalar(QStringLiteral("SELECT COALESCE(max(ReceiveMethodID), 0) FROM ReceiveMethod"));
    const qint64 impairments = scalar(QStringLiteral("SELECT count(*) FROM ImpairmentRef"));
    // The two state counts are the moduli for drawing a birth or residence state in each country,
    // so each must be at least one.
    const qint64 usStates = scalar(QStringLiteral("SELECT count(*) FROM StateRef WHERE Country_Code = 'USA'"));
    const qint64 caStates = scalar(QStringLiteral("SELECT count(*) FROM StateRef WHERE Country_Code = 'CAN'"));
    // The templates draw first names and surnames with the literal moduli 100 and 150 and split
    // first names by gender at 50, so the lists must have exactly these lengths.
    if (kReinsurerNames.size() != kReinsurers || kFirstNames.size() != 100 || kSurnames.size() != 150) {
        throw Error(Error::kGenericFailure, QStringLiteral("The generator's name lists have the wrong length."));
    }
    // Without these delivered rows, the state and impairment draws would have nothing to pick
    // from.
    if (impairments < 4 || usStates < 1 || caStates < 1) {
        throw Error(Error::kGenericFailure, QStringLiteral("The delivered impairment and state rows are missing."));
    }
    qint64 surnameSlots = 0;
    // Total of all surname weights: the number of slots a surname draw chooses from.
    for (qsizetype i = 0; i < kSurnames.size(); ++i) surnameSlots += surnameWeight(i);
    // Cases come in pairs with exactly one joint case each, and a trailing odd case is single. For
    // 5 cases that is 2 joint cases with 4 applicants plus 3 single ones, 7 in all, and 5 + 5 / 2
    // = 7.
    const qint64 applicants = cases_ + cases_ / 2;
    // BenchNumbers must reach the largest row count any step takes from it: the cases, the surname
    // slots, the 200 reinsurer contacts or the 100 ceding contacts.
    const qint64 numberMax = std::max({cases_, surnameSlots, kReinsurers * kContactsPerReinsurer, kCedingContacts});
    // Maps any seed, negative ones included, into 0..kModulus - 1 before scaling, so the product
    // stays below 2^47 and the result below kModulus. Seed -1, for example, first becomes kModulus
    // - 1.
    const qint64 seedTerm = ((options_.seed % kModulus + kModulus) % kModulus) * 40503 % kModulus;

    // The helper tables and their rows are committed together below.
    db::Transaction transaction(db_);
    // Temporary tables: never logged, gone with the connection even when a run fails.
    db_.executeRaw(QStringLiteral(
        "CREATE TEMP TABLE BenchParams (SeedTerm BIGINT, Cases BIGINT, Applicants BIGINT, CedingContacts BIGINT, "
        "ContactBase BIGINT, Reinsurers BIGINT, ContactsPerReinsurer BIGINT, PerCase BIGINT, MethodBase BIGINT, "
        "SurnameSlots BIGINT, Impairments BIGINT, UsStates BIGINT, CaStates BIGINT, NumberMax BIGINT)"));
    // Values bind in the column order of the CREATE above. BenchParams holds only this row, which
    // every {Name} in a template reads.
    db_.execute(QStringLiteral("INSERT INTO BenchParams VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {qlonglong(seedTerm), qlonglong(cases_), qlonglong(applicants), qlonglong(kCedingContacts),
                 qlonglong(contactBase), qlonglong(kReinsurers), qlonglong(kContactsPerReinsurer),
                 qlonglong(kContactsPerCase), qlonglong(methodBase), qlonglong(surnameSlots), qlonglong(impairments),
                 qlonglong(usStates), qlonglong(caStates), qlonglong(numberMax)});

    db_.executeRaw(QStringLiteral("CREATE TEMP TABLE BenchNumbers (n BIGINT NOT NULL PRIMARY KEY)"));
    // A recursive CTE writes 1..NumberMax. Later steps then select n rows with b.n <= count, so no
    // dialect-specific series function is needed.
    run(QStringLiteral("WITH RECURSIVE r(n) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT n + 1 FROM r WHERE n < {NumberMax}) "
                       "INSERT INTO BenchNumbers (n) SELECT n FROM r"));

    // The key (ListName, k) lets each LIST lookup find at most one row by equality.
    db_.executeRaw(QStringLiteral("CREATE TEMP TABLE BenchList (ListName TEXT NOT NULL, k BIGINT NOT NULL, Value TEXT, "
                                  "CumLo BIGINT, CumHi BIGINT, PRIMARY KEY (ListName, k))"));
    // Only the surname list is weighted. Each name given here is the first argument that the
    // templates pass to LIST.
    addList(QStringLiteral("surname"), kSurnames);
    addList(QStringLiteral("first"), kFirstNames);
    addList(QStringLiteral("reinsurer"), kReinsurerNames);
    addList(QStringLiteral("company"), kCompanies);
    addList(QStringLiteral("companyid"), kCompanyIds);
    addList(QStringLiteral("city"), kCities);
    addList(QStringLiteral("citystate"), kCityStates);
    addList(QStringLiteral("cityzip"), kCityZips);
    addList(QStringLiteral("street"), kStreets);
    addList(QStringLiteral("occupation"), kOccupations);
    addList(QStringLiteral("document"), kDocuments);
    addList(QStringLiteral("internal"), kInternalComments);
    addList(QStringLiteral("public"), kPublicComments);
    addList(QStringLiteral("specific"), kSpecificComments);
    addList(QStringLiteral("reinscomment"), kReinsurerComments);
    addList(QStringLiteral("senderror"), kSendErrors);

    // A weighted draw becomes one equality join: slot -> surname position.
    db_.executeRaw(QStringLiteral("CREATE TEMP TABLE BenchSurnameSlot (Slot BIGINT NOT NULL PRIMARY KEY, k BIGINT)"));
    // Slot s = n - 1 joins the one surname whose [CumLo, CumHi) contains it. With the weights
    // above, slot 70 maps to position 1 and slot 128 to position 2, so a uniform draw over
    // SurnameSlots picks common names more often.
    run(QStringLiteral("INSERT INTO BenchSurnameSlot (Slot, k) SELECT b.n - 1, l.k FROM BenchNumbers b "
                       "JOIN BenchList l ON l.ListName = 'surname' AND l.CumLo <= b.n - 1 AND b.n - 1 < l.CumHi "
                       "WHERE b.n <= {SurnameSlots}"));

    // Delivered reference rows numbered from 0, so that a draw can pick one by position.
    db_.executeRaw(QStringLiteral("CREATE TEMP TABLE BenchState (Country TEXT NOT NULL, k BIGINT NOT NULL, StateCode TEXT, "
                                  "PRIMARY KEY (Country, k))"));
    // k counts the codes of the same country that sort before this one. Each country's states are
    // thus numbered 0, 1, 2, ... in code order, which matches the 0-based draws with moduli
    // UsStates and CaStates.
    run(QStringLiteral("INSERT INTO BenchState (Country, k, StateCode) SELECT s.Country_Code, "
                       "(SELECT count(*) FROM StateRef s2 WHERE s2.Country_Code = s.Country_Code AND s2.State_Code < s.State_Code), "
                       "s.State_Code FROM StateRef s WHERE s.Country_Code IN ('USA', 'CAN')"));
    db_.executeRaw(QStringLiteral("CREATE TEMP TABLE BenchImpairment (k BIGINT NOT NULL PRIMARY KEY, ImpairmentID BIGINT)"));
    // Impairments are numbered the same way by key, so k runs 0 .. Impairments - 1 and a draw
    // modulo Impairments lands on a numbered row.
    run(QStringLiteral("INSERT INTO BenchImpairment (k, ImpairmentID) SELECT "
                       "(SELECT count(*) FROM ImpairmentRef i2 WHERE i2.ImpairmentID < i.ImpairmentID), i.ImpairmentID "
                       "FROM ImpairmentRef i"));

    // Benefit rows of two consecutive applicants: always four, so that keys follow from the pair
    // number. Patterns 0-3 give each one rider, 4 and 5 give one applicant both and the other none.
    db_.executeRaw(QStringLiteral("CREATE TEMP TABLE BenchBenefitPattern (Pattern BIGINT NOT NULL, Slot BIGINT NOT NULL, "
                                  "AppOffset BIGINT, BenefitRefID BIGINT, PRIMARY KEY (Pattern, Slot))"));
    // AppOffset 0 or 1 selects the first or second applicant of the pair. Every pattern gives each
    // applicant BenefitRefID 4 exactly once; pattern 4, for example, gives the first applicant 4,
    // 6 and 7 and the second only 4.
    db_.executeRaw(QStringLiteral(
        "INSERT INTO BenchBenefitPattern (Pattern, Slot, AppOffset, BenefitRefID) VALUES "
        "(0, 0, 0, 4), (0, 1, 0, 6), (0, 2, 1, 4), (0, 3, 1, 6), "
        "(1, 0, 0, 4), (1, 1, 0, 6), (1, 2, 1, 4), (1, 3, 1, 7), "
        "(2, 0, 0, 4), (2, 1, 0, 7), (2, 2, 1, 4), (2, 3, 1, 6), "
        "(3, 0, 0, 4), (3, 1, 0, 7), (3, 2, 1, 4), (3, 3, 1, 7), "
        "(4, 0, 0, 4), (4, 1, 0, 6), (4, 2, 0, 7), (4, 3, 1, 4), "
        "(5, 0, 0, 4), (5, 1, 1, 4), (5, 2, 1, 6), (5, 3, 1, 7)"));
    // Commits all helper tables at once; planner statistics are gathered afterwards.
    transaction.commit();
    for (const QString& table : {QStringLiteral("BenchParams"), QStringLiteral("BenchNumbers"), QStringLiteral("BenchList"),
                                 QStringLiteral("BenchSurnameSlot"), QStringLiteral("BenchState"),
                                 QStringLiteral("BenchImpairment"), QStringLiteral("BenchBenefitPattern")}) {
        // Only PostgreSQL analyses each table here, because analyze() does nothing for SQLite.
        analyze(table);
    }
    // Reports the size of the number series as the row count for the helper tables.
    if (progress_) progress_(QStringLiteral("helper tables"), numberMax, static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

// --- Parties ------------------------------------------------------------------------------------

void Generator::fillParties() {
    // Parties come first because cases refer to them. ReceiveMethod counts the active reinsurers
    // with a complete extranet: with n % 6 = 1 there are 9, and none of them is among the inactive
    // 10, 28 and 46. ReinsurerContact looks those methods up by name, so Reinsurer, ReceiveMethod
    // and ReinsurerContact must run in that order. A ceding contact reads company position n % 3
    // and gets DefaultCedingCompanyID 1 + n % 3, so contact 5 gets the third company both ways.
    step(QStringLiteral("CedingCompany"), QStringLiteral("CedingCompany"), QStringLiteral(R"SQL(
INSERT INTO CedingCompany (CedingCompanyID, Name, Address1, Address2, City, State, Zipcode, MIBNumber, ID,
    ReportEmailAddress, Active)
SELECT b.n, co.Value, CAST(100 + b.n * 250 AS TEXT) || ' ' || st.Value, 'Floor ' || CAST(b.n + 3 AS TEXT),
    ci.Value, cs.Value, cz.Value, '3-' || CAST(4100 + b.n * 37 AS TEXT), cid.Value,
    'reports@' || lower(replace(co.Value, ' ', '')) || '.example.test', 1
FROM BenchNumbers b
JOIN BenchList co ON co.ListName = 'company' AND co.k = b.n - 1
JOIN BenchList cid ON cid.ListName = 'companyid' AND cid.k = b.n - 1
JOIN BenchList st ON st.ListName = 'street' AND st.k = b.n - 1
JOIN BenchList ci ON ci.ListName = 'city' AND ci.k = b.n - 1
JOIN BenchList cs ON cs.ListName = 'citystate' AND cs.k = b.n - 1
JOIN BenchList cz ON cz.ListName = 'cityzip' AND cz.k = b.n - 1
WHERE b.n <= 3
)SQL"));

    // Odd positions are underwriters, even ones administrators; every case draws one of each, so a
    // case manager sees about 1/50 of the cases as his own.
    step(QStringLiteral("CedingContact"), QStringLiteral("CedingContact"), QStringLiteral(R"SQL(
INSERT INTO CedingContact (CedingContactID, DefaultCedingCompanyID, UserType, FirstName, LastName, Email, Phone, Fax,
    Username, AccessLevel, Active, PasswordHash)
SELECT {ContactBase} + b.n, 1 + b.n % 3,
    CASE WHEN b.n % 2 = 1 THEN 'Underwriter' ELSE 'Administrator' END,
    LIST('first', RND(b.n, 301, 100)), LIST('surname', RND(b.n, 302, 150)),
    'bench.user.' || substr(CAST(1000 + b.n AS TEXT), 2) || '@' || lower(replace(co.Value, ' ', '')) || '.example.test',
    '555-' || substr(CAST(10000 + 2000 + b.n AS TEXT), 2),
    '555-' || substr(CAST(10000 + 3000 + b.n AS TEXT), 2),
    'bench.user.' || substr(CAST(1000 + b.n AS TEXT), 2),
    CASE WHEN b.n <= 4 THEN 1 WHEN b.n <= 16 THEN 2 WHEN b.n <= 92 THEN 3 ELSE 4 END,
    1, NULL
FROM BenchNumbers b
JOIN BenchList co ON co.ListName = 'company' AND co.k = b.n % 3
WHERE b.n <= {CedingContacts}
)SQL"));

    // Three inactive reinsurers (10, 28, 46); every sixth one has a complete extranet, every
    // twelfth also polls it.
    step(QStringLiteral("Reinsurer"), QStringLiteral("Reinsurer"), QStringLiteral(R"SQL(
INSERT INTO Reinsurer (ReinsurerID, Name, UserDefText, Active, ExtranetComplete, ExtranetPolling, ExtranetAddress,
    ExtranetSubmitPath, ExtranetUsername, ExtranetPassword, ExtranetPollPath, ExtranetPollUsername, ExtranetPollPassword)
SELECT x.n, x.Name, CASE WHEN x.Active = 0 THEN 'No longer used' ELSE '' END, x.Active, x.Ext, x.Poll,
    CASE WHEN x.Ext = 1 THEN 'https://extranet.' || x.Domain ELSE NULL END,
    CASE WHEN x.Ext = 1 THEN '/upload/fileupload.asp' ELSE NULL END,
    CASE WHEN x.Ext = 1 THEN 'cedingco.submit' ELSE NULL END,
    CASE WHEN x.Ext = 1 THEN 'bench-submit-' || CAST(x.n AS TEXT) ELSE NULL END,
    CASE WHEN x.Poll = 1 THEN '/replies/poll.asp' ELSE '' END,
    CASE WHEN x.Poll = 1 THEN 'cedingco.poll' ELSE '' END,
    CASE WHEN x.Poll = 1 THEN 'bench-poll-' || CAST(x.n AS TEXT) ELSE '' END
FROM (SELECT b.n AS n, r.Value AS Name, lower(replace(r.Value, ' ', '-')) || '.example.test' AS Domain,
        CASE WHEN b.n % 18 = 10 THEN 0 ELSE 1 END AS Active,
        CASE WHEN b.n % 6 = 1 THEN 1 ELSE 0 END AS Ext,
        CASE WHEN b.n % 12 = 1 THEN 1 ELSE 0 END AS Poll
      FROM BenchNumbers b JOIN BenchList r ON r.ListName = 'reinsurer' AND r.k = b.n - 1
      WHERE b.n <= {Reinsurers}) x
)SQL"));

    // As the administration program numbers them: the rows then in the table, plus one.
    step(QStringLiteral("ReceiveMethod (extranets)"), QStringLiteral("ReceiveMethod"), QStringLiteral(R"SQL(
INSERT INTO ReceiveMethod (ReceiveMethodID, ReceiveMethod)
SELECT {MethodBase} + (SELECT count(*) FROM Reinsurer r2
                       WHERE r2.Active = 1 AND r2.ExtranetComplete = 1 AND r2.ReinsurerID <= r.ReinsurerID),
    r.Name || ' Extranet'
FROM Reinsurer r WHERE r.Active = 1 AND r.ExtranetComplete = 1
)SQL"));

    // Contact c belongs to reinsurer (c - 1) % 50 + 1, so a case's contacts follow from its
    // reinsurers. Half the contacts of an extranet reinsurer receive through the extranet.
    step(QStringLiteral("ReinsurerContact"), QStringLiteral("ReinsurerContact"), QStringLiteral(R"SQL(
INSERT INTO ReinsurerContact (ReinsurerID, ReinsurerContactID, Address1, Address2, City, State, ZipCode, Fax, Email,
    Phone, ReceiveMethodID, CertPath, NetworkFaxAddress, FirstName, MiddleName, LastName, UserDefText, Active,
    WinzipPassword, DefaultContact, ReportEmailAddress, SendReports)
SELECT y.r, y.c, CAST(10 + y.c * 7 AS TEXT) || ' ' || LIST('street', RND(y.r, 407, 12)),
    CASE WHEN y.k = 0 THEN '' ELSE 'Suite ' || CAST(100 * y.k + y.r AS TEXT) END,
    LIST('city', y.City), LIST('citystate', y.City), LIST('cityzip', y.City), y.Fax,
    lower(replace(y.FirstName || '.' || y.LastName, '''', '')) || '@' || y.Domain,
    '555-' || substr(CAST(10000 + 5000 + y.c AS TEXT), 2),
    y.Method,
    CASE WHEN y.Method = 1 THEN '/srv/certs/' || y.Domain || '.cer' ELSE '' END,
    CASE WHEN y.Method = 3 THEN y.Fax || '@rightfax.' || y.Domain ELSE '' END,
    y.FirstName, CASE WHEN RND(y.c, 403, 3) = 0 THEN '' ELSE substr('ABCDEFGHJKLMNPRSTW', CAST(1 + RND(y.c, 404, 18) AS INTEGER), 1) END,
    y.LastName, '', CASE WHEN y.c % 37 = 0 THEN 0 ELSE 1 END, '', 0,
    CASE WHEN RND(y.c, 405, 2) = 0 THEN 'reports@' || y.Domain ELSE '' END, RND(y.c, 405, 2)
FROM (SELECT x.c, x.r, x.k, x.Domain, '555-' || substr(CAST(10000 + 4000 + x.c AS TEXT), 2) AS Fax,
        LIST('first', RND(x.c, 402, 100)) AS FirstName, LIST('surname', RND(x.c, 406, 150)) AS LastName,
        RND(x.r, 408, 20) AS City,
        CASE WHEN x.Ext = 1 AND x.k < 2
             THEN COALESCE((SELECT rm.ReceiveMethodID FROM ReceiveMethod rm WHERE rm.ReceiveMethod = x.Name || ' Extranet'), 1)
             WHEN RND(x.c, 401, 100) < 45 THEN 1 WHEN RND(x.c, 401, 100) < 60 THEN 2
             WHEN RND(x.c, 401, 100) < 75 THEN 3 WHEN RND(x.c, 401, 100) < 85 THEN 4 ELSE 5 END AS Method
      FROM (SELECT b.n AS c, re.ReinsurerID AS r, (b.n - 1) / {Reinsurers} AS k, re.Name AS Name,
              re.ExtranetComplete * re.Active AS Ext, lower(replace(re.Name, ' ', '-')) || '.example.test' AS Domain
            FROM BenchNumbers b JOIN Reinsurer re ON re.ReinsurerID = (b.n - 1) % {Reinsurers} + 1
            WHERE b.n <= {Reinsurers} * {ContactsPerReinsurer}) x) y
)SQL"));

    // Plans and its contacts use fixed explicit keys. PlanID is among kGeneratedKeys, so finish
    // moves its sequence past 2. The contact IDs point at generated reinsurer contacts: by c = r +
    // 50 k, contact 55 is the second contact of reinsurer 5 and 108 the third contact of reinsurer
    // 8.
    step(QStringLiteral("Plans"), QStringLiteral("Plans"), QStringLiteral(
        "INSERT INTO Plans (PlanID, PlanName, PlanDefault) VALUES (1, 'Term Life 20', 1), (2, 'Universal Life', 0)"));
    // Active contacts of active reinsurers.
    step(QStringLiteral("PlanContacts"), QStringLiteral("PlanContacts"), QStringLiteral(
        "INSERT INTO PlanContacts (PlanID, ContactID) VALUES (1, 2), (1, 3), (1, 55), (1, 108), (2, 4), (2, 6), (2, 59)"));
    // The mail server and printer of the send jobs, in the delivered settings rows.
    step(QStringLiteral("ConfigInfo"), QStringLiteral("ConfigInfo"), QStringLiteral(
        "UPDATE ConfigInfo SET TextValue = CASE ConfigKey WHEN 'Email' THEN 'smtp.cedingco.example.test' "
        "ELSE '//printserver/underwriting' END WHERE ConfigKey IN ('Email', 'SenderApp_PrinterPath')"));
}

// --- Cases --------------------------------------------------------------------------------------

void Generator::fillCases() {
    // Per-case choices that later steps need again. Cases come in pairs of which exactly one is
    // joint, so that every case's first applicant key follows from its number:
    // n + (n - 1) / 2, plus one when n is the second of a pair whose first is joint.
    db_.executeRaw(QStringLiteral(
        "CREATE TEMP TABLE BenchCase (CaseID BIGINT NOT NULL PRIMARY KEY, Day BIGINT, Status BIGINT, Manual BIGINT, "
        "Joint BIGINT, FirstApplicant BIGINT, FaceCents BIGINT, Company BIGINT, UW BIGINT, Admin BIGINT, R0 BIGINT, "
        "Step BIGINT, WinSlot BIGINT)"));
    // Status 0 open, 1 closed, 2 incomplete. Closed cases carry a closing status name, half of them
    // "Placed" with one winning reinsurer contact.
    step(QStringLiteral("BenchCase (helper)"), QStringLiteral("BenchCase"), QStringLiteral(R"SQL(
INSERT INTO BenchCase (CaseID, Day, Status, Manual, Joint, FirstApplicant, FaceCents, Company, UW, Admin, R0, Step, WinSlot)
SELECT y.n, y.Day, y.Status, y.Manual, y.Joint, y.FirstApplicant, y.FaceCents, y.Company, y.UW, y.Admin, y.R0, y.Step,
    CASE WHEN y.Manual = 4 THEN RND(y.n, 20, {PerCase}) ELSE -1 END
FROM (SELECT x.*,
        CASE WHEN x.Status = 1 THEN
                 CASE WHEN RND(x.n, 12, 100) < 50 THEN 4 WHEN RND(x.n, 12, 100) < 65 THEN 5
                      WHEN RND(x.n, 12, 100) < 85 THEN 6 ELSE 7 END
             ELSE CASE WHEN RND(x.n, 12, 100) < 70 THEN 1 WHEN RND(x.n, 12, 100) < 90 THEN 2 ELSE 3 END
        END AS Manual
      FROM (SELECT b.n AS n,
              ((b.n - 1) * 3646) / {Cases} + RND(b.n, 1, 7) AS Day,
              CASE WHEN RND(b.n, 2, 100) < 80 THEN 0 WHEN RND(b.n, 2, 100) < 95 THEN 1 ELSE 2 END AS Status,
              CASE WHEN b.n > 2 * ({Cases} / 2) THEN 0
                   WHEN b.n % 2 = 1 THEN RND((b.n + 1) / 2, 3, 2)
                   ELSE 1 - RND((b.n + 1) / 2, 3, 2) END AS Joint,
              b.n + (b.n - 1) / 2 + CASE WHEN b.n % 2 = 0 THEN RND((b.n + 1) / 2, 3, 2) ELSE 0 END AS FirstApplicant,
              (100000 + (RND(b.n, 4, 1000) * RND(b.n, 4, 1000) / 50) * 1000) * 100 + RND(b.n, 5, 100) AS FaceCents,
              CASE WHEN RND(b.n, 6, 10) < 6 THEN 1 WHEN RND(b.n, 6, 10) < 9 THEN 2 ELSE 3 END AS Company,
              {ContactBase} + 2 * RND(b.n, 7, {CedingContacts} / 2) + 1 AS UW,
              {ContactBase} + 2 * RND(b.n, 8, {CedingContacts} / 2) + 2 AS Admin,
              RND(b.n, 9, {Reinsurers}) AS R0,
              1 + RND(b.n, 10, 12) AS Step
            FROM BenchNumbers b WHERE b.n <= {Cases}) x) y
)SQL"));

    // The four contacts of a case sit at four different reinsurers (a start and a stride below
    // 50 / 4). All requests of a case and contact share one fate: sent, failed or pending.
    db_.executeRaw(QStringLiteral(
        "CREATE TEMP TABLE BenchCaseContact (CaseID BIGINT NOT NULL, Slot BIGINT NOT NULL, Pair BIGINT, ContactID BIGINT, "
        "ReinsurerID BIGINT, State BIGINT, Answered BIGINT, ReinsStatus BIGINT, Winner BIGINT, Day BIGINT, Sec BIGINT, "
        "FirstDay BIGINT, LastDay BIGINT, ReplySec BIGINT, PRIMARY KEY (CaseID, Slot))"));
    // State 0 "REQUEST_SENT", 1 "REQUEST_FAILED", 2 pending before Submit (Sent 0), 3 pending after.
    step(QStringLiteral("BenchCaseContact (helper)"), QStringLiteral("BenchCaseContact"), QStringLiteral(R"SQL(
INSERT INTO BenchCaseContact (CaseID, Slot, Pair, ContactID, ReinsurerID, State, Answered, ReinsStatus, Winner, Day, Sec,
    FirstDay, LastDay, ReplySec)
SELECT z.CaseID, z.Slot, z.Pair, z.ContactID, z.ReinsurerID, z.State, z.Answered,
    CASE WHEN z.Winner = 1 THEN 2
         WHEN RND(z.Pair, 35, 100) < 10 THEN 1 WHEN RND(z.Pair, 35, 100) < 55 THEN 2
         WHEN RND(z.Pair, 35, 100) < 65 THEN 3 WHEN RND(z.Pair, 35, 100) < 73 THEN 4
         WHEN RND(z.Pair, 35, 100) < 80 THEN 5 WHEN RND(z.Pair, 35, 100) < 85 THEN 6
         WHEN RND(z.Pair, 35, 100) < 90 THEN 7 WHEN RND(z.Pair, 35, 100) < 98 THEN 8 ELSE 9 END,
    z.Winner, z.Day, z.Sec, z.FirstDay,
    z.FirstDay + CASE WHEN RND(z.Pair, 36, 10) < 6 THEN 0 ELSE 1 + RND(z.Pair, 37, 15) END,
    28800 + RND(z.Pair, 38, 36000)
FROM (SELECT y.*, y.ReinsurerID + {Reinsurers} * RND(y.Pair, 30, {ContactsPerReinsurer}) AS ContactID,
        CASE WHEN y.Winner = 1 THEN 1 WHEN y.State <> 0 THEN 0
             WHEN RND(y.Pair, 32, 100) < CASE WHEN y.CaseStatus = 1 THEN 85 ELSE 55 END THEN 1 ELSE 0 END AS Answered,
        y.Day + 2 + RND(y.Pair, 39, 30) AS FirstDay
      FROM (SELECT c.CaseID AS CaseID, s.n - 1 AS Slot, (c.CaseID - 1) * {PerCase} + s.n AS Pair,
              (c.R0 + (s.n - 1) * c.Step) % {Reinsurers} + 1 AS ReinsurerID,
              CASE WHEN c.WinSlot = s.n - 1 THEN 1 ELSE 0 END AS Winner, c.Status AS CaseStatus,
              CASE WHEN c.WinSlot = s.n - 1 THEN 0
                   WHEN c.Status = 2 THEN 2
                   WHEN c.Status = 1 THEN CASE WHEN RND((c.CaseID - 1) * {PerCase} + s.n, 31, 100) < 95 THEN 0 ELSE 1 END
                   WHEN RND((c.CaseID - 1) * {PerCase} + s.n, 31, 100) < 88 THEN 0
                   WHEN RND((c.CaseID - 1) * {PerCase} + s.n, 31, 100) < 94 THEN 1 ELSE 3 END AS State,
              c.Day + RND((c.CaseID - 1) * {PerCase} + s.n, 33, 10) AS Day,
              28800 + RND((c.CaseID - 1) * {PerCase} + s.n, 34, 36000) AS Sec
            FROM BenchCase c JOIN BenchNumbers s ON s.n <= {PerCase}) y) z
)SQL"));

    // Application numbers: a bijection of the case number mod 10^7 (an affine step, then two
    // rounds that each add a hash of one part of the digits to the other part), with about one
    // case in a thousand taking its predecessor's number (the system allows duplicates). Best
    // offer: the winning reinsurer's position among the active ones.
    step(QStringLiteral("CedingCase"), QStringLiteral("CedingCase"), QStringLiteral(R"SQL(
INSERT INTO CedingCase (CaseID, ApplicationID, EnteredDate, StatusCode, ManualCedingStatusCode, TotalFaceAmt, JointFlag,
    AutoVantrel, BestOffer, FinalActionDate, ReferredTo, InternalComments, PublicComments, CedingCompanyID,
    CedingUWContactID, CedingAdminContactID)
SELECT c.CaseID,
    'A' || substr(CAST(10000000 + (c.Z / 10000) * 10000 + (c.Z % 10000 + RND(c.Z / 10000, 47, 10000)) % 10000 AS TEXT), 2),
    STAMP(c.Day, 0),
    CASE c.Status WHEN 0 THEN 'CASE_OPEN' WHEN 1 THEN 'CASE_CLOSED' ELSE 'CASE_INCOMPLETE' END,
    c.Manual, c.FaceCents / 100.0, c.Joint,
    CASE WHEN RND(c.CaseID, 41, 10) = 0 THEN 1 ELSE 0 END,
    COALESCE((SELECT CASE WHEN re.Active = 1
                          THEN (SELECT count(*) FROM Reinsurer r2 WHERE r2.Active = 1 AND r2.ReinsurerID <= re.ReinsurerID)
                          ELSE 0 END
              FROM BenchCaseContact w JOIN Reinsurer re ON re.ReinsurerID = w.ReinsurerID
              WHERE w.CaseID = c.CaseID AND w.Winner = 1), 0),
    CASE WHEN c.Status = 1 THEN STAMP(c.Day + 20 + RND(c.CaseID, 42, 120), 0) ELSE NULL END,
    CASE WHEN RND(c.CaseID, 43, 20) = 0 THEN 'Medical Director' ELSE '' END,
    COALESCE(LIST('internal', RND(c.CaseID, 44, 20)), ''), COALESCE(LIST('public', RND(c.CaseID, 45, 16)), ''),
    c.Company, c.UW, c.Admin
FROM (SELECT v.*, (v.Y + RND(v.Y % 1000, 46, 10000) * 1000) % 10000000 AS Z
      FROM (SELECT u.*, ((CASE WHEN u.CaseID > 1 AND RND(u.CaseID, 40, 1000) = 0 THEN u.CaseID - 1 ELSE u.CaseID END)
                         * 3141593 + {SeedTerm}) % 10000000 AS Y
            FROM BenchCase u) v) c
)SQL"));

    // Two documents per case in the case's folder on the file server; the first is the application.
    step(QStringLiteral("CaseImage"), QStringLiteral("CaseImage"), QStringLiteral(R"SQL(
INSERT INTO CaseImage (ImageID, CaseID, Path, FileName, OriginalFlag, Status, CaseComment)
SELECT 2 * (c.CaseID - 1) + s.n, c.CaseID,
    '//fileserver/cases/' || substr(CAST(c.EnteredDate AS TEXT), 1, 4) || '/' || c.ApplicationID || '/',
    CASE WHEN s.n = 1 THEN 'application_' || c.ApplicationID || '.pdf' ELSE LIST('document', RND(c.CaseID, 92, 6)) END,
    CASE WHEN s.n = 1 OR RND(c.CaseID, 90, 10) < 7 THEN 1 ELSE 0 END,
    CASE WHEN s.n = 2 AND RND(c.CaseID, 91, 10) < 2 THEN 'Hold' ELSE 'Pending' END,
    CASE WHEN s.n = 1 THEN 'Signed application' ELSE '' END
FROM CedingCase c
JOIN BenchNumbers s ON s.n <= 2
)SQL"));
}

// --- Applicants ---------------------------------------------------------------------------------

void Generator::fillApplicants() {
    // The second applicant of a joint case is the spouse: the other gender, mostly the same surname.
    step(QStringLiteral("Applicant"), QStringLiteral("Applicant"), QStringLiteral(R"SQL(
INSERT INTO Applicant (ApplicantID, CaseID, Surname, FirstName, MiddleName, NationalIdentifier, BirthStateCode,
    BirthCountryCode, ResidenceStateCode, ResidenceCountryCode, Occupation, UserDefText, DOB, PrimaryFlag, Gender,
    SmokeFlag, ProductPlan)
SELECT x.ApplicantID, x.CaseID,
    LIST('surname', (SELECT ss.k FROM BenchSurnameSlot ss WHERE ss.Slot = x.SurnameSlot)),
    LIST('first', x.Gender * 50 + RND(x.ApplicantID, 51, 50)),
    CASE WHEN RND(x.ApplicantID, 52, 10) < 3 THEN '' ELSE substr('ABCDEFGHJKLMNPRSTW', CAST(1 + RND(x.ApplicantID, 53, 18) AS INTEGER), 1) END,
    CASE WHEN RND(x.ApplicantID, 54, 20) = 0 THEN ''
         ELSE substr(x.Ssn, 1, 3) || '-' || substr(x.Ssn, 4, 2) || '-' || substr(x.Ssn, 6, 4) END,
    (SELECT bs.StateCode FROM BenchState bs WHERE bs.Country = x.BirthCountry
        AND bs.k = RND(x.ApplicantID, 59, CASE WHEN x.BirthCountry = 'USA' THEN {UsStates} ELSE {CaStates} END)),
    x.BirthCountry,
    (SELECT rs.StateCode FROM BenchState rs WHERE rs.Country = x.ResidenceCountry
        AND rs.k = RND(x.ApplicantID, 60, CASE WHEN x.ResidenceCountry = 'USA' THEN {UsStates} ELSE {CaStates} END)),
    x.ResidenceCountry,
    COALESCE(LIST('occupation', RND(x.ApplicantID, 65, 30)), ''), '',
    STAMP(x.Day - 6570 - RND(x.ApplicantID, 55, 20805), 0),
    CASE WHEN x.Slot = 0 THEN 1 ELSE 0 END, x.Gender,
    CASE WHEN RND(x.ApplicantID, 56, 100) < 15 THEN 1 ELSE 0 END,
    CASE WHEN RND(x.ApplicantID, 57, 100) < 70 THEN 1 WHEN RND(x.ApplicantID, 57, 100) < 95 THEN 2 ELSE NULL END
FROM (SELECT c.CaseID AS CaseID, c.Day AS Day, s.n - 1 AS Slot, c.FirstApplicant + s.n - 1 AS ApplicantID,
        CASE WHEN s.n = 1 THEN RND(c.CaseID, 61, 2) ELSE 1 - RND(c.CaseID, 61, 2) END AS Gender,
        CASE WHEN s.n = 2 AND RND(c.CaseID, 58, 10) < 7 THEN RND(c.FirstApplicant, 50, {SurnameSlots})
             ELSE RND(c.FirstApplicant + s.n - 1, 50, {SurnameSlots}) END AS SurnameSlot,
        CAST(100000000 + RND(c.FirstApplicant + s.n - 1, 62, 899999999) AS TEXT) AS Ssn,
        CASE WHEN RND(c.FirstApplicant + s.n - 1, 63, 100) < 95 THEN 'USA' ELSE 'CAN' END AS BirthCountry,
        CASE WHEN RND(c.FirstApplicant + s.n - 1, 64, 100) < 97 THEN 'USA' ELSE 'CAN' END AS ResidenceCountry
      FROM BenchCase c JOIN BenchNumbers s ON s.n <= 1 + c.Joint) x
)SQL"));

    // 0, 1, 2 or 3 impairments (40/30/20/10 %: one on average), distinct by a stride below a third.
    step(QStringLiteral("ApplicantImpairments"), QStringLiteral("ApplicantImpairments"), QStringLiteral(R"SQL(
INSERT INTO ApplicantImpairments (ApplicantID, ImpairmentID)
SELECT a.ApplicantID, im.ImpairmentID
FROM Applicant a
JOIN BenchNumbers s ON s.n <= CASE WHEN RND(a.ApplicantID, 70, 10) < 4 THEN 0 WHEN RND(a.ApplicantID, 70, 10) < 7 THEN 1
                                   WHEN RND(a.ApplicantID, 70, 10) < 9 THEN 2 ELSE 3 END
JOIN BenchImpairment im ON im.k = (RND(a.ApplicantID, 71, {Impairments})
                                   + (s.n - 1) * (1 + RND(a.ApplicantID, 72, {Impairments} / 3 - 1))) % {Impairments}
)SQL"));
}

// --- Benefits -----------------------------------------------------------------------------------

void Generator::fillBenefits() {
    // Benefit rows by pairs of applicants (2j - 1, 2j), four per pair; keys 4(j - 1) + 1 .. 4j.
    // The base benefit is the face amount or a share of it, never above it.
    step(QStringLiteral("CedingCaseBenefit"), QStringLiteral("CedingCaseBenefit"), QStringLiteral(R"SQL(
INSERT INTO CedingCaseBenefit (CedingCaseBenefitID, CaseID, ApplicantID, BenefitRefID, CedingCoRateID, ReinsuranceAmt,
    UserDefText, UserDefNumber, CurrencyCode)
SELECT 4 * (b.n - 1) + pt.Slot + 1, a.CaseID, a.ApplicantID, pt.BenefitRefID,
    CASE WHEN RND(4 * (b.n - 1) + pt.Slot + 1, 80, 10) < 6 THEN 1
         WHEN RND(4 * (b.n - 1) + pt.Slot + 1, 80, 10) < 8 THEN NULL
         ELSE 2 + RND(4 * (b.n - 1) + pt.Slot + 1, 81, 5) END,
    (CASE pt.BenefitRefID
         WHEN 4 THEN CASE WHEN RND(4 * (b.n - 1) + pt.Slot + 1, 82, 2) = 0 THEN c.FaceCents
                          ELSE c.FaceCents * (40 + RND(4 * (b.n - 1) + pt.Slot + 1, 83, 60)) / 100 END
         WHEN 6 THEN 500000 + RND(4 * (b.n - 1) + pt.Slot + 1, 84, 9500000)
         ELSE 2500000 + RND(4 * (b.n - 1) + pt.Slot + 1, 85, 97500000) END) / 100.0,
    '', NULL, 'USD'
FROM BenchNumbers b
JOIN BenchBenefitPattern pt ON pt.Pattern = RND(b.n, 86, 6)
JOIN Applicant a ON a.ApplicantID = 2 * b.n - 1 + pt.AppOffset
JOIN BenchCase c ON c.CaseID = a.CaseID
WHERE b.n <= ({Applicants} + 1) / 2
)SQL"));
}

// --- Requests, responses, placed rows -----------------------------------------------------------

void Generator::fillRequests() {
    // Request key 4(benefit - 1) + slot + 1; its Response and Placed rows share the key.
    step(QStringLiteral("Request"), QStringLiteral("Request"), QStringLiteral(R"SQL(
INSERT INTO Request (RequestID, CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, RequestDate, StatusCode, Sent,
    SpecificComments, SubmittedDate)
SELECT {PerCase} * (cb.CedingCaseBenefitID - 1) + cc.Slot + 1, cb.CedingCaseBenefitID, cb.CaseID, cc.ReinsurerID,
    cc.ContactID, STAMP(cc.Day, cc.Sec),
    CASE cc.State WHEN 0 THEN 'REQUEST_SENT' WHEN 1 THEN 'REQUEST_FAILED' ELSE 'REQUEST_PENDING' END,
    CASE WHEN cc.State = 2 THEN 0 ELSE 1 END,
    COALESCE(LIST('specific', RND(cc.Pair, 101, 40)), ''),
    CASE WHEN cc.State = 0 THEN STAMP(cc.Day, cc.Sec + 60 + RND(cc.Pair, 100, 3540)) ELSE NULL END
FROM CedingCaseBenefit cb
JOIN BenchCaseContact cc ON cc.CaseID = cb.CaseID
)SQL"));

    // Unanswered responses are as the request made them (all null); closing a case wrote
    // "CASE_CLOSED" into every response of it.
    step(QStringLiteral("Response"), QStringLiteral("Response"), QStringLiteral(R"SQL(
INSERT INTO Response (RequestID, CaseID, StatusCode, ReinsurerStatusCode, ApprovedReinsuranceAmt, InitialRateID,
    FinalRateID, InitialFlatExtraCode, FinalFlatExtraCode, InitialFlatExtraAmt, FinalFlatExtraAmt, InitialFlatExtraTime,
    FinalFlatExtraTime, UserDefNumber, UserDefText, ReinsurerComments, FirstResponseDate, LastResponseDate)
SELECT y.RequestID, y.CaseID,
    CASE WHEN y.CaseStatus = 1 THEN 'CASE_CLOSED' WHEN y.Answered = 0 THEN NULL WHEN y.ReinsStatus = 1 THEN ''
         ELSE 'Recieved' END,
    CASE WHEN y.Answered = 1 THEN y.ReinsStatus ELSE NULL END,
    CASE WHEN y.Answered = 0 THEN NULL
         WHEN y.ReinsStatus = 2 THEN y.AmtCents / 100.0
         WHEN y.ReinsStatus IN (3, 4, 5) THEN (y.AmtCents * (50 + RND(y.RequestID, 110, 50)) / 100) / 100.0
         ELSE 0 END,
    y.InitialRate,
    CASE WHEN y.InitialRate IS NULL THEN NULL
         WHEN y.InitialRate < 17 AND RND(y.RequestID, 113, 10) < 2 THEN y.InitialRate + 1 ELSE y.InitialRate END,
    y.FlatCode, y.FlatCode,
    CASE WHEN y.FlatCode IS NULL THEN NULL ELSE (1 + RND(y.RequestID, 115, 10)) * 250 / 100.0 END,
    CASE WHEN y.FlatCode IS NULL THEN NULL ELSE (1 + RND(y.RequestID, 115, 10)) * 250 / 100.0 END,
    CASE WHEN y.Answered = 0 THEN NULL WHEN y.FlatCode IS NULL THEN ''
         ELSE CAST(5 * (1 + RND(y.RequestID, 116, 4)) AS TEXT) || ' years' END,
    CASE WHEN y.Answered = 0 THEN NULL WHEN y.FlatCode IS NULL THEN ''
         ELSE CAST(5 * (1 + RND(y.RequestID, 116, 4)) AS TEXT) || ' years' END,
    NULL,
    CASE WHEN y.Answered = 0 THEN NULL ELSE '' END,
    CASE WHEN y.Answered = 0 THEN NULL ELSE COALESCE(LIST('reinscomment', RND(y.Pair, 118, 30)), '') END,
    CASE WHEN y.Answered = 0 THEN NULL ELSE STAMP(y.FirstDay, y.ReplySec) END,
    CASE WHEN y.Answered = 0 THEN NULL ELSE STAMP(y.LastDay, y.ReplySec) END
FROM (SELECT x.*,
        CASE WHEN x.Answered = 0 OR x.ReinsStatus NOT IN (2, 3, 4, 5) THEN NULL
             WHEN RND(x.RequestID, 111, 100) < 55 THEN 1 ELSE 2 + RND(x.RequestID, 112, 8) END AS InitialRate,
        CASE WHEN x.Answered = 0 OR x.ReinsStatus NOT IN (2, 3, 4, 5) OR RND(x.RequestID, 114, 100) >= 12 THEN NULL
             ELSE 1 + RND(x.RequestID, 117, 10) END AS FlatCode
      FROM (SELECT {PerCase} * (cb.CedingCaseBenefitID - 1) + cc.Slot + 1 AS RequestID, cb.CaseID AS CaseID,
              CAST(ROUND(cb.ReinsuranceAmt * 100) AS BIGINT) AS AmtCents, bc.Status AS CaseStatus,
              cc.Pair AS Pair, cc.Answered AS Answered, cc.ReinsStatus AS ReinsStatus, cc.FirstDay AS FirstDay,
              cc.LastDay AS LastDay, cc.ReplySec AS ReplySec
            FROM CedingCaseBenefit cb
            JOIN BenchCaseContact cc ON cc.CaseID = cb.CaseID
            JOIN BenchCase bc ON bc.CaseID = cb.CaseID) x) y
)SQL"));

    // Placed with the winning contact of a "Placed" case, in full; every other row as the request
    // made it (0, no date).
    step(QStringLiteral("Placed"), QStringLiteral("Placed"), QStringLiteral(R"SQL(
INSERT INTO Placed (PlacedID, ReinsurerID, CedingCaseBenefitID, ContactID, PlacedReinsuranceAmt, DatePlaced)
SELECT {PerCase} * (cb.CedingCaseBenefitID - 1) + cc.Slot + 1, cc.ReinsurerID, cb.CedingCaseBenefitID, cc.ContactID,
    CASE WHEN cc.Winner = 1 THEN CAST(ROUND(cb.ReinsuranceAmt * 100) AS BIGINT) / 100.0 ELSE 0 END,
    CASE WHEN cc.Winner = 1 THEN STAMP(cc.LastDay + 1 + RND(cc.Pair, 130, 10), 32400 + RND(cc.Pair, 131, 28800)) ELSE NULL END
FROM CedingCaseBenefit cb
JOIN BenchCaseContact cc ON cc.CaseID = cb.CaseID
)SQL"));
}

// --- Queues -------------------------------------------------------------------------------------

void Generator::fillQueues() {
    // Placeholders in the shape of the real documents, for the sizes and the parsers of the queue
    // lists. Every value pasted in comes from the fixed lists and digits here: nothing to escape.
    step(QStringLiteral("XMLSendQueue"), QStringLiteral("XMLSendQueue"), QStringLiteral(R"SQL(
INSERT INTO XMLSendQueue (ID, ContactID, JobXML, CaseXML, SendStatus, TimeStart, TimeStop, ErrorMessage)
SELECT cc.CaseID, cc.ContactID,
    '<?xml version="1.0"?><Job Retry="0"><FILES><FILE>/opt/vantrel/bin/' || c.ApplicationID || '.xml</FILE><FILE>'
        || im.Path || im.FileName || '</FILE></FILES><REINSURER NAME="' || r.Name || '"><TRANSPORT TYPE="'
        || CASE WHEN rc.ReceiveMethodID > {MethodBase} THEN 'EXTRANET' ELSE upper(rm.ReceiveMethod) END
        || '"><HTTPS PASSWORD="' || COALESCE(r.ExtranetPassword, '') || '" UNAME="' || COALESCE(r.ExtranetUsername, '')
        || '" PROXYIP="" PROXYUSERNAME="" PROXYPASSWORD="">' || COALESCE(r.ExtranetAddress, '')
        || COALESCE(r.ExtranetSubmitPath, '') || '</HTTPS><SMTP CERTPATH="' || rc.CertPath
        || '" SERVER="smtp.cedingco.example.test">' || rc.Email
        || '</SMTP><PAPER>//printserver/underwriting</PAPER></TRANSPORT></REINSURER></Job>',
    '<?xml version="1.0"?><Cases><Case CaseID="' || CAST(cc.CaseID AS TEXT) || '" ApplicationID="' || c.ApplicationID
        || '" DateEntered="' || substr(CAST(c.EnteredDate AS TEXT), 6, 2) || '/' || substr(CAST(c.EnteredDate AS TEXT), 9, 2)
        || '/' || substr(CAST(c.EnteredDate AS TEXT), 1, 4) || '" FaceAmount="' || CAST(bc.FaceCents / 100 AS TEXT) || '.'
        || substr(CAST(100 + bc.FaceCents % 100 AS TEXT), 2) || '" Comment="" JointCase="'
        || CASE WHEN bc.Joint = 0 THEN 'N' ELSE 'Y' END || '"><CedingCompany ID="' || CAST(c.CedingCompanyID AS TEXT)
        || '" Name="' || co.Name || '" MIBNumber="' || co.MIBNumber || '" Identity="' || co.ID
        || '"></CedingCompany><Applicants><Applicant ID="' || CAST(bc.FirstApplicant AS TEXT) || '" FirstName="'
        || a.FirstName || '" LastName="' || a.Surname || '"></Applicant></Applicants><Documents Count="1"><Document ID="'
        || CAST(im.ImageID AS TEXT) || '" Path="' || im.Path || '" Filename="' || im.FileName
        || '"></Document></Documents><Requests><Request ContactID="' || CAST(cc.ContactID AS TEXT)
        || '"><Reinsurer ReinsurerName="' || r.Name || '" ReceiveMethodID="' || rm.ReceiveMethod
        || '"></Reinsurer></Request></Requests></Case></Cases>',
    CASE cc.State WHEN 0 THEN 'Sent' WHEN 1 THEN 'Failed' ELSE 'Pending' END,
    STAMP(cc.Day, cc.Sec),
    CASE WHEN cc.State IN (0, 1) THEN STAMP(cc.Day, cc.Sec + 30 + RND(cc.Pair, 141, 570)) ELSE NULL END,
    CASE WHEN cc.State = 1 THEN LIST('senderror', RND(cc.Pair, 140, 4)) WHEN cc.State = 0 THEN '' ELSE NULL END
FROM BenchCaseContact cc
JOIN BenchCase bc ON bc.CaseID = cc.CaseID
JOIN CedingCase c ON c.CaseID = cc.CaseID
JOIN CedingCompany co ON co.CedingCompanyID = c.CedingCompanyID
JOIN Applicant a ON a.ApplicantID = bc.FirstApplicant
JOIN CaseImage im ON im.ImageID = 2 * (cc.CaseID - 1) + 1
JOIN ReinsurerContact rc ON rc.ReinsurerContactID = cc.ContactID
JOIN Reinsurer r ON r.ReinsurerID = rc.ReinsurerID
JOIN ReceiveMethod rm ON rm.ReceiveMethodID = rc.ReceiveMethodID
)SQL"));

    // "Recieved" once the pair has an answer; sent but unanswered pairs are somewhere in the
    // polling service's hands.
    step(QStringLiteral("XMLResponseQueue"), QStringLiteral("XMLResponseQueue"), QStringLiteral(R"SQL(
INSERT INTO XMLResponseQueue (ID, ContactID, JobXML, RequestXML, ResponseStatus, TimeStart, TimeStop, ErrorMessage,
    RequestGUID)
SELECT g.CaseID, g.ContactID,
    '<?xml version="1.0"?><Job Retry="0"><FILES><FILE>/opt/vantrel/bin/' || c.ApplicationID
        || '.xml</FILE></FILES><REINSURER NAME="' || r.Name || '"><TRANSPORT TYPE="EXTRANET"><HTTPS PASSWORD="'
        || r.ExtranetPollPassword || '" UNAME="' || r.ExtranetPollUsername || '" PROXYIP="" PROXYUSERNAME="" PROXYPASSWORD="">'
        || r.ExtranetPollPath || '</HTTPS></TRANSPORT></REINSURER></Job>',
    '<TXLifeRequest><TransRefGUID>' || g.Guid || '</TransRefGUID><TransType tc="1">Vantrel Response Request</TransType>'
        || '<TransExeDate></TransExeDate><TransExeTime></TransExeTime><OLife><SourceInfo><SourceInfoDescription>'
        || co.ID || '</SourceInfoDescription><SourceInfoName>' || co.Name || '</SourceInfoName></SourceInfo><Holding>'
        || '<Policy><PolNumber>' || c.ApplicationID || '</PolNumber><PolFirst>' || a.FirstName || '</PolFirst><PolLast>'
        || a.Surname || '</PolLast><PolDOB>' || substr(CAST(a.DOB AS TEXT), 6, 2) || '/' || substr(CAST(a.DOB AS TEXT), 9, 2)
        || '/' || substr(CAST(a.DOB AS TEXT), 1, 4) || '</PolDOB></Policy></Holding></OLife></TXLifeRequest>',
    g.Status,
    STAMP(g.Day, g.Sec),
    CASE g.Status WHEN 'Recieved' THEN STAMP(g.FirstDay, g.ReplySec)
                  WHEN 'Sent' THEN STAMP(g.Day, g.Sec + 300 + RND(g.Pair, 152, 3300)) ELSE NULL END,
    CASE WHEN g.Status = 'Pending' THEN NULL ELSE '' END,
    g.Guid
FROM (SELECT cc.CaseID AS CaseID, cc.ContactID AS ContactID, cc.Pair AS Pair, cc.Day AS Day, cc.Sec AS Sec,
        cc.FirstDay AS FirstDay, cc.ReplySec AS ReplySec,
        CASE WHEN cc.Answered = 1 THEN 'Recieved' WHEN cc.State <> 0 THEN 'Pending'
             WHEN RND(cc.Pair, 150, 10) < 4 THEN 'Pending' WHEN RND(cc.Pair, 150, 10) < 5 THEN 'Sending'
             ELSE 'Sent' END AS Status,
        HEX8(RND(cc.Pair, 160, 65536) * 65536 + RND(cc.Pair, 161, 65536))
            || HEX8(RND(cc.Pair, 162, 65536) * 65536 + RND(cc.Pair, 163, 65536))
            || HEX8(RND(cc.Pair, 164, 65536) * 65536 + RND(cc.Pair, 165, 65536))
            || HEX8(RND(cc.Pair, 166, 65536) * 65536 + RND(cc.Pair, 167, 65536)) AS Guid
      FROM BenchCaseContact cc) g
JOIN BenchCase bc ON bc.CaseID = g.CaseID
JOIN CedingCase c ON c.CaseID = g.CaseID
JOIN CedingCompany co ON co.CedingCompanyID = c.CedingCompanyID
JOIN Applicant a ON a.ApplicantID = bc.FirstApplicant
JOIN ReinsurerContact rc ON rc.ReinsurerContactID = g.ContactID
JOIN Reinsurer r ON r.ReinsurerID = rc.ReinsurerID
)SQL"));
}

// --- Finish -------------------------------------------------------------------------------------

void Generator::finish() {
    // Runs after every fill step. It moves PostgreSQL's identity sequences past the explicit keys,
    // drops the helper tables and gathers statistics for the whole database, timing these two
    // parts separately.
    QElapsedTimer timer;
    timer.start();
    if (postgres_) {
        // Keys were written explicitly; the identity sequences must continue after them.
        for (const auto& [table, column] : kGeneratedKeys) {
            // pg_get_serial_sequence takes the table and column names as text, and PostgreSQL
            // stores unquoted names in lower case, hence toLower. setval to the maximum makes the
            // next generated key max + 1.
            db_.query(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT max(%3) FROM %4))")
                          .arg(table.toLower(), column.toLower(), column, table));
        }
    }
    // Each table in kHelperTables is dropped by name, so the finished database keeps only the real
    // tables.
    for (const QString& table : kHelperTables) db_.executeRaw(QStringLiteral("DROP TABLE ") + table);
    if (progress_) progress_(QStringLiteral("sequences, helpers dropped"), -1, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    // Restarts the timer so that the ANALYZE is reported on its own.
    timer.restart();
    // One ANALYZE over the whole database on both dialects; for SQLite it is the only one in the
    // run.
    db_.executeRaw(QStringLiteral("ANALYZE"));
    if (progress_) progress_(QStringLiteral("ANALYZE"), -1, static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

// Counts the rows of every table that the schema lists, with one count(*) query each, in schema
// order. It does not depend on run() and works on any database that has those tables.
QList<QPair<QString, qint64>> Generator::tableCounts() {
    QList<QPair<QString, qint64>> counts;
    for (const QString& table : schema::AllTables()) {
        counts << qMakePair(table, db_.query(QStringLiteral("SELECT count(*) FROM ") + table).at(0, 0).toLongLong());
    }
    return counts;
}

}  // namespace vantrel::bench
