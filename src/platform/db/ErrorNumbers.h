#pragma once

namespace vantrel::db {

// The numbers of the failures to open a connection: no such provider, and a database or a string
// that cannot be opened.
constexpr int kProviderNotFound = 3706;
constexpr int kCannotOpen = 3709;

}  // namespace vantrel::db
