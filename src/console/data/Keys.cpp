/*
 * Turns key text into numbers: ParseKey trims and parses, KeyFromText throws a type-mismatch Error
 * when parsing fails, and CaseKey applies this to the loaded case's key.
 */
#include "console/data/Keys.h"

#include "console/data/CaseState.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"

namespace vantrel::data {

namespace {
}  // namespace

std::optional<qint64> ParseKey(const QString& text) {
    bool ok = false;
    const qint64 key = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return key;
}

qint64 KeyFromText(const QString& text, const QString& failure) {
    const std::optional<qint64> key = ParseKey(text);
    if (!key) throw Error(error_number::kTypeMismatch, failure);
    return *key;
}

qint64 CaseKey(const CaseState& Case) { return KeyFromText(Case.plngCaseID); }

}  // namespace vantrel::data
