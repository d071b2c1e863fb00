#pragma once

#include <QDateTime>
#include <QString>

#include "shared/ProgramConnection.h"

namespace vantrel::data {

// The main program's connection is the one every program makes the same way.
using shared::ConnectionOpenError;
using shared::ConnectionRefusal;
using shared::dbConn;
using shared::EnsureConnectionOpen;
using shared::ExecuteSQL;
using shared::InsertAndGetKey;
using shared::InTransaction;
using shared::OpenRecordset;

// The date literal of the connection's provider.
QString FormatSQLDate(const QDateTime& value);

}  // namespace vantrel::data
