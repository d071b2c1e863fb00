/*
 * Lets nested StartReads objects share one batch of start-up reads through a single static record:
 * a depth counter and a list of held results keyed by SQL text and parameter values. The outermost
 * constructor sends every tab read at once through OpenRecordsets; OpenRecordset then answers
 * repeated reads from the list while any StartReads lives and no transaction is open, and adds new
 * ones. The outermost destructor, or ForgetStartReads before a write, empties it.
 */
#include "admin/data/StartReads.h"

#include <vector>

#include "admin/data/CedingCompanies.h"
#include "admin/data/CedingContacts.h"
#include "admin/data/ConfigSettings.h"
#include "admin/data/Labels.h"
#include "admin/data/Plans.h"
#include "admin/data/ReinsurerContacts.h"
#include "admin/data/Reinsurers.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "shared/SchemaUpgrade.h"

namespace vantrel::admin::data {

namespace {

struct Held {
    QString sql;
    QVariantList params;
    db::Recordset rows;
};

struct Start {
    int depth = 0;
    std::vector<Held> held;
};

Start& start() {
    static Start s;
    return s;
}

// A linear search needing an exact match of text and every parameter; the first match wins.
const Held* find(const QString& sql, const QVariantList& params) {
    for (const Held& h : start().held) {
        if (h.sql == sql && h.params == params) return &h;
    }
    return nullptr;
}

// What the tabs read when they are loaded one after the other at the start.
std::vector<db::Statement> tabReads() {
    std::vector<db::Statement> reads;
    for (const QString* sql : {&kConfigRowsRead, &kActiveReinsurersRead, &kStatesRead, &kReceiveMethodsRead,
                               &kCompleteExtranetsRead, &kActiveCedingCompaniesRead, &kActiveCedingContactsRead,
                               &kLabelFieldNamesRead, &kPlanNamesRead, &kAllReinsurersRead}) {
        reads.push_back({*sql, {}});
    }
    reads.push_back({shared::kActiveUserNamesRead, {}});
    return reads;
}

}  // namespace

StartReads::StartReads() {
    // The post-increment lets only the outermost instance read; nested ones just count.
    if (start().depth++ > 0) return;
    const std::vector<db::Statement> reads = tabReads();
    try {
        std::vector<db::Recordset> rows = shared::OpenRecordsets(reads);
        // Results are paired with statements by position; statements past the last recordset
        // returned are not held and are read on their own later.
        for (std::size_t i = 0; i < reads.size() && i < rows.size(); ++i) {
            start().held.push_back({reads[i].sql, reads[i].params, std::move(rows[i])});
        }
    } catch (const Error&) {
        // Each tab then reads on its own and tells what fails as it always has.
        start().held.clear();
    }
}

StartReads::~StartReads() {
    // Held rows outlive inner instances and go only when the outermost ends.
    if (--start().depth == 0) start().held.clear();
}

bool Starting() { return start().depth > 0; }

void ForgetStartReads() { start().held.clear(); }

db::Recordset OpenRecordset(const QString& sql, const QVariantList& params) {
    // Inside a transaction every read goes to the database, so it sees that transaction's own
    // writes.
    const bool keep = Starting() && !dbConn().inTransaction();
    if (keep) {
        if (const Held* held = find(sql, params)) return held->rows;
    }
    db::Recordset rows = shared::OpenRecordset(sql, params);
    // Reached only after find missed, so each statement and value set is held at most once.
    if (keep) start().held.push_back({sql, params, rows});
    return rows;
}

}  // namespace vantrel::admin::data
