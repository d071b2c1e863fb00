#pragma once

namespace vantrel {

// How many database transactions of this process are open now, on any connection. The prompt
// seam reads it: no prompt may wait for the user while a transaction holds the database.
inline int& OpenTransactionCount() {
    static int count = 0;
    return count;
}

}  // namespace vantrel
