/*
 * Builds the fixed lists the settings window offers that never come from the database: provider
 * names, access levels, font sizes, send hours and the default printer's fonts. Each call builds a
 * fresh list.
 */
#include "admin/FixedLists.h"

#include "platform/os/Printers.h"
#include "shared/Schema.h"

namespace vantrel::admin {

QStringList SenderProviderNames() { return {QStringLiteral("SQLITE"), QStringLiteral("POSTGRESQL")}; }

QStringList AccessLevelNames() { return schema::access::kLevelNames; }

QStringList FontSizeNames() {
    QStringList sizes;
    for (int size = 1; size <= 24; ++size) sizes << QString::number(size);
    return sizes;
}

QStringList SendTimeNames() {
    QStringList hours{QString()};
    for (int h = 0; h < 24; ++h) {
        // Hours 0 and 12 become 12, so hour 0 gives "12:00 AM" and hour 13 gives "01:00 PM".
        const int twelve = h % 12 == 0 ? 12 : h % 12;
        hours << QStringLiteral("%1:00 %2").arg(twelve, 2, 10, QLatin1Char('0')).arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    return hours;
}

QStringList PrinterFontNames() {
    const os::Printers& printers = os::printers();
    // With no printer installed, no fonts are asked for.
    if (printers.printerNames().isEmpty()) return {};
    return printers.defaultPrinterFonts();
}

}  // namespace vantrel::admin
