#include "platform/os/Printers.h"

#include <QFontDatabase>
#include <QPrinter>
#include <QPrinterInfo>
#include <utility>

namespace vantrel::os {

namespace {

// The print system's printers. Its printers render with the machine's own fonts, so those are the
// default printer's fonts.
class SystemPrinters final : public Printers {
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
    QStringList defaultPrinterFonts() const override {
        if (defaultPrinterName().isEmpty()) return {};
        return QFontDatabase::families();
    }
    std::unique_ptr<QPrinter> openPrinter(const QString& name) const override {
        const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
};

Printers* g_installed = nullptr;

}  // namespace

Printers& printers() {
    static SystemPrinters system;
    return g_installed ? *g_installed : system;
}

Printers* installPrinters(Printers* printers) { return std::exchange(g_installed, printers); }

PdfFilePrinters::PdfFilePrinters(QString outputPath, QStringList fonts)
    : path_(std::move(outputPath)), fonts_(std::move(fonts)) {}

QStringList PdfFilePrinters::printerNames() const {
    return path_.isEmpty() ? QStringList() : QStringList{QStringLiteral("PDF file")};
}

QString PdfFilePrinters::defaultPrinterName() const { return path_.isEmpty() ? QString() : QStringLiteral("PDF file"); }

QStringList PdfFilePrinters::defaultPrinterFonts() const { return path_.isEmpty() ? QStringList() : fonts_; }

std::unique_ptr<QPrinter> PdfFilePrinters::openPrinter(const QString& name) const {
    if (path_.isEmpty() || (!name.isEmpty() && name != defaultPrinterName())) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path_);
    ++opened_;
    return printer;
}

}  // namespace vantrel::os
