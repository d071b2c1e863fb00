#pragma once

#include <utility>

#include "platform/db/DbError.h"
#include "platform/prompt/Prompts.h"
#include "shared/ProgramConnection.h"

namespace vantrel::shared {

// Runs a user's command of several changes (a tab's save with the header's, a submission) as one
// transaction of the program's connection: all of it is stored or none. Its message boxes wait
// until it has ended and are shown then. A lost connection undoes the whole command: what its parts
// had to say (each its own failure) goes with it, and the ConnectionLost reaches the caller, which
// tells the user once. Returns what work returns.
template <typename Work>
decltype(auto) InCommand(Work&& work) {
    prompt::MessageHold hold;
    try {
        return InTransaction(std::forward<Work>(work));
    } catch (const db::ConnectionLost&) {
        hold.discard();
        throw;
    }
}

}  // namespace vantrel::shared
