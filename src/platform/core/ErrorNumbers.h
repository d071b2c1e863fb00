#pragma once

namespace vantrel::error_number {

// The numbers the error boxes show, each the number the original platform gave the same failure,
// so that messages read as users and their support know them.
constexpr int kOutOfMemory = 7;
constexpr int kTypeMismatch = 13;
constexpr int kFileNotFound = 53;
constexpr int kPathAccessError = 75;
constexpr int kObjectNotSet = 91;
constexpr int kInvalidUseOfNull = 94;
constexpr int kKeyInUse = 457;
constexpr int kNoCurrentRecord = 3021;
constexpr int kItemNotFound = 3265;
constexpr int kProviderNotFound = 3706;
constexpr int kCannotOpen = 3709;
// A provider-level failure that carries no number of its own.
constexpr int kGenericFailure = -2147467259;

}  // namespace vantrel::error_number
