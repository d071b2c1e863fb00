#include "console/data/CaseWindowState.h"

#include "platform/core/Error.h"

namespace vantrel::data {

namespace {
CaseWindowState* g_window = nullptr;
constexpr int kTypeMismatch = 13;
constexpr int kObjectNotSet = 91;
}  // namespace

void SetCaseWindow(CaseWindowState* window) { g_window = window; }

CaseWindowState& CaseWindow() {
    if (!g_window) throw Error(kObjectNotSet, QStringLiteral("The case window is not loaded."));
    return *g_window;
}

qint64 KeyFromText(const QString& text) {
    bool ok = false;
    const qint64 key = text.trimmed().toLongLong(&ok);
    if (!ok) throw Error(kTypeMismatch, QStringLiteral("Type mismatch"));
    return key;
}

qint64 CurrentCaseID() { return KeyFromText(CaseWindow().plngCaseID()); }

}  // namespace vantrel::data
