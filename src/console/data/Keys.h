#pragma once

#include <QString>
#include <optional>

namespace vantrel::data {

// A key given as text, blanks around it ignored; nullopt when the text is no whole number, which
// no key can be.
std::optional<qint64> ParseKey(const QString& text);
// The same for a caller that cannot go on without the key: throws vantrel::Error (13, failure)
// when the text is none, as using it in a statement would fail.
qint64 KeyFromText(const QString& text, const QString& failure = QStringLiteral("Type mismatch"));

}  // namespace vantrel::data
