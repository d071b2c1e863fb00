#pragma once

namespace vantrel::data {
struct CaseState;
}

namespace vantrel::cases {

class CaseHost;

// Closes the case as placed when every benefit is fully placed.
void PlaceCase(const data::CaseState& state, CaseHost& window);

}  // namespace vantrel::cases
