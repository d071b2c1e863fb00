#include "console/data/Database.h"

#include "shared/SqlValues.h"

namespace vantrel::data {

QString FormatSQLDate(const QDateTime& value) { return shared::FormatSQLDate(value, dbConn().provider()); }

}  // namespace vantrel::data
