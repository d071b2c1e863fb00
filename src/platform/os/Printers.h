#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/core/ScopedInstall.h"

class QPrinter;

namespace vantrel::os {

// What the print system made of a job handed to it.
enum class JobFate {
    Taken,    // queued, printing or printed
    Waiting,  // taken by a stopped printer: it prints when the printer is started
    Refused,  // no job: the print system did not take it
};

// Follows one print: made once the printer is chosen, before the pages are drawn; asked again
// once the job was handed over.
class PrintWatch {
public:
    virtual ~PrintWatch() = default;
    // Whether the printer takes jobs now: a print that would be refused is not drawn at all.
    virtual bool takesJobs() const = 0;
    virtual JobFate fate() const = 0;
};

// The printers of this machine. "No printer" is a normal answer: the lists are then empty and
// openPrinter gives nullptr. Tests install their own.
class Printers {
public:
    virtual ~Printers() = default;
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;  // "" when there is no printer
    // The font names of the default printer, in the printer's order; empty when there is no printer.
    virtual QStringList defaultPrinterFonts() const = 0;
    // A printer ready to print on: the named one, or the default one for "". nullptr when there is none.
    virtual std::unique_ptr<QPrinter> openPrinter(const QString& name = QString()) const = 0;
    // Watches the print about to be made on this printer, as the print dialog left it.
    virtual std::unique_ptr<PrintWatch> watchPrint(const QPrinter& printer) const = 0;
};

// The machine's own print system, unless a test installed other printers.
Printers& printers();
// Installs printers (not owned); nullptr restores the machine's own. Returns the previous ones.
Printers* installPrinters(Printers* printers);

using ScopedPrinters = ScopedInstall<Printers, &installPrinters>;

// Printers whose every job is written to a PDF file: one printer named "PDF file" writing to the
// given path, or no printer at all when the path is "". For tests.
class PdfFilePrinters final : public Printers {
public:
    explicit PdfFilePrinters(QString outputPath, QStringList fonts = {QStringLiteral("Sans Serif")});
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    QStringList defaultPrinterFonts() const override;
    std::unique_ptr<QPrinter> openPrinter(const QString& name = QString()) const override;
    std::unique_ptr<PrintWatch> watchPrint(const QPrinter& printer) const override;
    // How many printers were opened.
    int opened() const { return opened_; }

private:
    QString path_;
    QStringList fonts_;
    mutable int opened_ = 0;
};

}  // namespace vantrel::os
