#pragma once

#include "shared/BusyCursor.h"

namespace vantrel::cases {

// The case window's handlers name it here.
class BusyCursor : public shared::BusyCursor {};

}  // namespace vantrel::cases
