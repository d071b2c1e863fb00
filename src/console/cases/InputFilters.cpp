#include "console/cases/InputFilters.h"

#include "console/cases/CaseMgt.h"

namespace vantrel::cases {

// Not built yet.
void InstallInputFilters(CaseMgt& window) { (void)window; }

}  // namespace vantrel::cases
