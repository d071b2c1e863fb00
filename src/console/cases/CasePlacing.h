#pragma once

namespace vantrel::cases {

class CaseHost;

// Closes the current case as placed when every benefit is fully placed.
void PlaceCase(CaseHost& window);

}  // namespace vantrel::cases
