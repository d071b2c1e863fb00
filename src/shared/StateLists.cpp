/*
 * Reads the state and country reference rows through the program's connection, ordered by name and
 * then by code, so rows of equal names keep a fixed order.
 */
#include "shared/StateLists.h"

#include "shared/ProgramConnection.h"

namespace vantrel::shared {

const QString kStatesList = QStringLiteral("SELECT * FROM StateRef ORDER BY Name, State_Code");
const QString kCountriesList = QStringLiteral("SELECT * FROM CountryRef ORDER BY Name, CountryCode");

db::Recordset GetStates() { return OpenRecordset(kStatesList); }

db::Recordset GetCountries() { return OpenRecordset(kCountriesList); }

}  // namespace vantrel::shared
