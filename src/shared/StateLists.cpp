#include "shared/StateLists.h"

#include "shared/ProgramConnection.h"

namespace vantrel::shared {

db::Recordset GetStates() { return OpenRecordset(QStringLiteral("SELECT * FROM StateRef ORDER BY Name, State_Code")); }

db::Recordset GetCountries() { return OpenRecordset(QStringLiteral("SELECT * FROM CountryRef ORDER BY Name, CountryCode")); }

}  // namespace vantrel::shared
