#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/data/ReferenceLists.h"
#include "console/data/User.h"
#include "platform/db/Currency.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Schema.h"
#include "support/ProgramDatabase.h"

namespace vantrel::test {

inline db::Currency Amount(const char* text) { return *db::Currency::parse(QString::fromLatin1(text)); }

// The real case window over a fresh program database, for a user of the given access level (the
// sample administrator, whose defaults the Contacts tab preselects). The window is the case window
// the data services see, its prompts are answered by the script, and it is emptied again when the
// fixture goes, since the window lives as long as the program.
class CaseWindowDatabase : public ProgramDatabase {
public:
    explicit CaseWindowDatabase(const QString& engine, int accessLevel = schema::access::kCaseAdministrator)
        : ProgramDatabase(engine) {
        data::CurrentUser() = data::User();
        data::CurrentUser().AccessLevel = accessLevel;
        data::CurrentUser().ContactID =
            rows.scalar(QStringLiteral("SELECT CedingContactID FROM CedingContact WHERE Username = 'sample.admin'")).toLongLong();
        // The header's status list as the window fills it.
        for (db::Recordset rs = data::GetCedingStatusNames(); !rs.eof(); rs.moveNext()) {
            window.cboStatus->addItem(rs.value(QStringLiteral("Name")).toString());
        }
    }
    ~CaseWindowDatabase() {
        window.benefitTab().ClearBenefitInfo();
        window.contactsTab().ClearContactsTab();
        window.caseState().ClearApplicants();
        window.cboStatus->clear();
        window.setPlngCaseID(QString());
        window.setMlngApplicantID(0);
        window.mblnClick = false;
        window.caseState().mblnValidationFailed = false;
        window.caseState().mblnContactsValid = false;
        data::CurrentUser() = data::User();
    }

    // Makes the case current with its applicants in lstAllIDs, the one at `shown` current.
    void open(qint64 caseId, const QList<qint64>& applicants, int shown = 0) {
        window.setPlngCaseID(QString::number(caseId));
        data::CaseState& state = window.caseState();
        state.lstAllIDs = applicants;
        state.SetApplicantRow(shown);
        window.setMlngApplicantID(applicants.value(shown));
    }

    // Every row of the case and queue tables, to show that nothing was written.
    QStringList snapshot() {
        QStringList all;
        for (const QString& table : schema::kCaseTables + schema::kQueueTables) {
            db::Recordset rs = connection().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
            for (; !rs.eof(); rs.moveNext()) {
                QStringList cells;
                for (int f = 0; f < rs.fieldCount(); ++f) cells << rs.value(f).toString();
                all << table + u':' + cells.join(u'|');
            }
        }
        return all;
    }

    cases::CaseMgt& window = cases::CaseMgt::instance();
    prompt::ScriptedPrompter script;

private:
    prompt::ScopedPrompter prompts_{script};
};

}  // namespace vantrel::test
