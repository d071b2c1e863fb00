/*
 * Keeps the registered case window in a file-local pointer: SetCaseWindow swaps a new one in and
 * returns the old, and CaseWindow throws when none is set.
 */
#include "console/data/CaseWindowState.h"

#include <utility>

#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"

namespace vantrel::data {

namespace {
CaseWindowState* g_window = nullptr;
}  // namespace

CaseWindowState* SetCaseWindow(CaseWindowState* window) { return std::exchange(g_window, window); }

CaseWindowState& CaseWindow() {
    if (!g_window) throw Error(error_number::kObjectNotSet, QStringLiteral("The case window is not loaded."));
    return *g_window;
}

}  // namespace vantrel::data
