#pragma once

#include <QString>

namespace vantrel::shared {

// A salted Argon2id hash of a password, in the self-describing text form that VerifyPassword reads.
// Throws vantrel::Error when the hash cannot be made (out of memory).
QString HashPassword(const QString& password);
// True when the password matches the hash; false for an empty or malformed hash.
bool VerifyPassword(const QString& password, const QString& hash);

}  // namespace vantrel::shared
