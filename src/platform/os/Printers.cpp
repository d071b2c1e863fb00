#include "platform/os/Printers.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>
#include <utility>

#include "platform/os/PrintQueue.h"

namespace vantrel::os {

namespace {

// A print into a file: it is made when the file holds it.
class FileWatch final : public PrintWatch {
public:
    explicit FileWatch(QString path) : path_(std::move(path)) {}
    bool takesJobs() const override { return true; }
    JobFate fate() const override { return QFileInfo(path_).size() > 0 ? JobFate::Taken : JobFate::Refused; }

private:
    QString path_;
};

// A print on a queue of the print system. Qt hands the job over when the painter ends and keeps
// the scheduler's answer to itself, so the scheduler is asked: a job of this user on the queue
// newer than any of theirs before the print is the job taken. A queue that would refuse it is
// told before any page is drawn; a scheduler that does not answer takes no job.
class QueueWatch final : public PrintWatch {
public:
    explicit QueueWatch(QString printerName) : name_(std::move(printerName)) {
        if (const QueueState state = queueState(name_); state.known && state.accepting) before_ = newestJobId();
    }
    bool takesJobs() const override { return before_.has_value(); }
    JobFate fate() const override {
        const std::optional<int> newest = before_ ? newestJobId(name_) : std::nullopt;
        if (!newest || *newest <= *before_) return JobFate::Refused;
        return queueState(name_).stopped ? JobFate::Waiting : JobFate::Taken;
    }

private:
    QString name_;
    std::optional<int> before_;  // the newest job before the print; nothing when no job can be taken
};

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
    std::unique_ptr<PrintWatch> watchPrint(const QPrinter& printer) const override {
        // The print dialog's "print to file" writes the job into a file instead of the queue.
        if (!printer.outputFileName().isEmpty()) return std::make_unique<FileWatch>(printer.outputFileName());
        return std::make_unique<QueueWatch>(printer.printerName());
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

std::unique_ptr<PrintWatch> PdfFilePrinters::watchPrint(const QPrinter& printer) const {
    return std::make_unique<FileWatch>(printer.outputFileName());
}

}  // namespace vantrel::os
