#include "console/cases/CasePlacing.h"

#include "console/cases/CaseMgt.h"

namespace vantrel::cases {

// Not built yet.
void PlaceCase(CaseMgt& window) { (void)window; }

}  // namespace vantrel::cases
