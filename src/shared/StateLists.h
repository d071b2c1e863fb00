#pragma once

#include "platform/db/Recordset.h"

namespace vantrel::shared {

// The reference rows behind the state and country lists of every program, by name; rows of the
// same name keep the order of their codes.
db::Recordset GetStates();
db::Recordset GetCountries();
extern const QString kStatesList;     // their statements
extern const QString kCountriesList;

}  // namespace vantrel::shared
