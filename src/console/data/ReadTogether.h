#pragma once

#include <optional>
#include <type_traits>

#include "platform/core/Error.h"

namespace vantrel::data {

// Reads that need no answer of each other, sent in one round trip. None when they fail together:
// each is then read on its own, so that a failure is told by the read that meets it, as it always
// was.
template <typename Read>
std::optional<std::invoke_result_t<Read>> ReadTogether(Read&& read) {
    try {
        return read();
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace vantrel::data
