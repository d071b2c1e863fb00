#pragma once

#include <QStringList>

namespace vantrel::admin {

// The lists of the settings window that never come from the database.

// The provider choices of the services' config.xml, the default first.
QStringList SenderProviderNames();
// "1 - Administrator" ... "4 - Reporter"; entry i stands for level i + 1.
QStringList AccessLevelNames();
// "1" to "24".
QStringList FontSizeNames();
// An empty entry, then the full hours "12:00 AM", "01:00 AM" ... "11:00 PM".
QStringList SendTimeNames();
// The default printer's fonts in the printer's order; empty when no printer is installed.
QStringList PrinterFontNames();

}  // namespace vantrel::admin
