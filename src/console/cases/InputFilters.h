#pragma once

namespace vantrel::cases {

class CaseMgt;

// Installs the key filters of the case window's boxes, found by their names.
void InstallInputFilters(CaseMgt& window);

}  // namespace vantrel::cases
