#pragma once

namespace vantrel::cases {

class CaseMgt;

// Closes the current case as placed when every benefit is fully placed.
void PlaceCase(CaseMgt& window);

}  // namespace vantrel::cases
