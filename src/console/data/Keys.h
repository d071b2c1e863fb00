#pragma once

#include <QString>
#include <optional>

namespace vantrel::data {

struct CaseState;

// A key given as text, blanks around it ignored; nullopt when the text is no whole number, which
// no key can be.
std::optional<qint64> ParseKey(const QString& text);
// The same for a caller that cannot go on without the key: throws vantrel::Error (13, failure)
// when the text is none, as using it in a statement would fail.
qint64 KeyFromText(const QString& text, const QString& failure = QStringLiteral("Type mismatch"));
// The key of the case a service works on; throws the same when no case is loaded.
qint64 CaseKey(const CaseState& Case);

}  // namespace vantrel::data
