#include "platform/preview/DocumentPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "platform/preview/PdfPages.h"
#include "platform/preview/RenderProtocol.h"

namespace vantrel::preview {

// A picture as wide as the view, never wider than it is: a scanned page reads without scrolling sideways.
class ImageView final : public QScrollArea {
public:
    explicit ImageView(QWidget* parent) : QScrollArea(parent), label_(new QLabel) {
        label_->setObjectName(QStringLiteral("imageLabel"));
        label_->setScaledContents(true);
        setWidget(label_);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    void setPixmap(const QPixmap& pixmap) {
        label_->setPixmap(pixmap);
        fit();
    }
    void clearPixmap() {
        label_->clear();
        label_->resize(0, 0);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        fit();
    }

private:
    void fit() {
        const QPixmap pixmap = label_->pixmap();
        if (pixmap.isNull()) return;
        const QSize natural = pixmap.deviceIndependentSize().toSize();
        const int width = qMin(natural.width(), qMax(1, viewport()->width()));
        const qint64 height = qint64(natural.height()) * width / qMax(1, natural.width());
        label_->resize(width, int(qBound(qint64(1), height, qint64(INT_MAX))));
    }

    QLabel* label_;
};

namespace {

template <typename T>
T* named(const QString& name, QWidget* parent) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

QLabel* centredLabel(const QString& name, QWidget* parent) {
    auto* label = named<QLabel>(name, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString quotedPath(const QString& path) { return u'"' + QDir::toNativeSeparators(path) + u'"'; }

int g_defaultTimeLimitMs = DocumentPreview::kTimeLimitMs;

}  // namespace

void DocumentPreview::setDefaultTimeLimit(int ms) { g_defaultTimeLimitMs = ms; }

DocumentPreview::DocumentPreview(QWidget* parent) : QWidget(parent), timeLimitMs_(g_defaultTimeLimitMs) {
    renderProgram_ = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(render::kProgramName);
    build();
    clear();
}

DocumentPreview::~DocumentPreview() {
    stopPdf();
    // The render processes killed last are reaped before their QProcess goes: a kill takes effect at once.
    for (QProcess* process : findChildren<QProcess*>()) process->waitForFinished(500);
}

void DocumentPreview::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = named<QStackedWidget>(QStringLiteral("previewPages"), this);
    layout->addWidget(pages_);

    blankPanel_ = named<QWidget>(QStringLiteral("blankPage"), pages_);
    blankPanel_->setBackgroundRole(QPalette::Base);
    blankPanel_->setAutoFillBackground(true);
    pages_->addWidget(blankPanel_);

    pdfPages_ = named<PdfPagesView>(QStringLiteral("pdfView"), pages_);
    pages_->addWidget(pdfPages_);

    QVBoxLayout* openingLayout = addPanel(openingPanel_, QStringLiteral("openingPage"), 9);
    openingLayout->addWidget(centredLabel(QStringLiteral("openingText"), openingPanel_));

    QVBoxLayout* imageLayout = addPanel(imagePanel_, QStringLiteral("imagePage"), 0);
    imageView_ = named<ImageView>(QStringLiteral("imageView"), imagePanel_);
    imageLayout->addWidget(imageView_, 1);
    imageBar_ = named<QWidget>(QStringLiteral("imageBar"), imagePanel_);
    auto* barLayout = new QHBoxLayout(imageBar_);
    barLayout->setContentsMargins(4, 2, 4, 2);
    imagePrevious_ = named<QToolButton>(QStringLiteral("imagePrevious"), imageBar_);
    imagePrevious_->setArrowType(Qt::LeftArrow);
    imagePrevious_->setToolTip(QStringLiteral("Previous page"));
    imagePageNumber_ = named<QLabel>(QStringLiteral("imagePageNumber"), imageBar_);
    imageNext_ = named<QToolButton>(QStringLiteral("imageNext"), imageBar_);
    imageNext_->setArrowType(Qt::RightArrow);
    imageNext_->setToolTip(QStringLiteral("Next page"));
    barLayout->addStretch();
    barLayout->addWidget(imagePrevious_);
    barLayout->addWidget(imagePageNumber_);
    barLayout->addWidget(imageNext_);
    barLayout->addStretch();
    imageLayout->addWidget(imageBar_);
    connect(imagePrevious_, &QToolButton::clicked, this, [this] { showImagePage(imagePage_ - 1); });
    connect(imageNext_, &QToolButton::clicked, this, [this] { showImagePage(imagePage_ + 1); });

    QVBoxLayout* textLayout = addPanel(textPanel_, QStringLiteral("textPage"), 0);
    textNote_ = named<QLabel>(QStringLiteral("textNote"), textPanel_);
    textNote_->setContentsMargins(4, 2, 4, 2);
    textLayout->addWidget(textNote_);
    textView_ = named<QPlainTextEdit>(QStringLiteral("textView"), textPanel_);
    textView_->setReadOnly(true);
    textView_->setUndoRedoEnabled(false);
    // Text documents are often fixed-width print-outs whose columns must line up.
    textView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    textLayout->addWidget(textView_, 1);

    QVBoxLayout* fileLayout = addPanel(filePanel_, QStringLiteral("filePage"), 9);
    fileName_ = centredLabel(QStringLiteral("fileName"), filePanel_);
    QFont nameFont = fileName_->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.25);
    fileName_->setFont(nameFont);
    fileFolder_ = centredLabel(QStringLiteral("fileFolder"), filePanel_);
    fileNote_ = centredLabel(QStringLiteral("fileNote"), filePanel_);
    cmdOpen_ = named<QPushButton>(QStringLiteral("cmdOpen"), filePanel_);
    cmdOpen_->setText(QStringLiteral("Open"));
    connect(cmdOpen_, &QPushButton::clicked, this, &DocumentPreview::openDocument);
    fileLayout->addStretch();
    fileLayout->addWidget(fileName_);
    fileLayout->addWidget(fileFolder_);
    fileLayout->addSpacing(12);
    fileLayout->addWidget(fileNote_);
    fileLayout->addWidget(cmdOpen_, 0, Qt::AlignHCenter);
    fileLayout->addStretch();

    QVBoxLayout* messageLayout = addPanel(messagePanel_, QStringLiteral("messagePage"), 9);
    messageText_ = centredLabel(QStringLiteral("messageText"), messagePanel_);
    messageLayout->addWidget(messageText_);
}

QVBoxLayout* DocumentPreview::addPanel(QWidget*& panel, const QString& name, int margin) {
    panel = named<QWidget>(name, pages_);
    pages_->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

void DocumentPreview::showDocument(const QString& path) {
    clear();
    document_ = ClassifyDocument(path);
    switch (document_.kind) {
    case DocumentKind::Missing:
        showMessage(QStringLiteral("The file %1 cannot be found.").arg(quotedPath(path)));
        break;
    case DocumentKind::NotAFile:
        showMessage(QStringLiteral("%1 is not a file.").arg(quotedPath(path)));
        break;
    case DocumentKind::Unreadable:
        showMessage(QStringLiteral("The file %1 cannot be read.").arg(quotedPath(path)));
        break;
    case DocumentKind::Pdf:
        showPdf();
        break;
    case DocumentKind::Image:
        showImagePage(0);
        break;
    case DocumentKind::Text:
        showText();
        break;
    case DocumentKind::Other:
        showFile(QStringLiteral("This kind of file is not shown here."));
        break;
    }
}

void DocumentPreview::clear() {
    document_ = DocumentFile();
    stopPdf();
    imageView_->clearPixmap();
    imagePage_ = 0;
    imagePageCount_ = 0;
    textView_->clear();
    showPage(View::Blank, blankPanel_);
}

bool DocumentPreview::settled() const {
    return view_ != View::Opening && (view_ != View::Pdf || !pdfPages_->drawnPages().isEmpty());
}

void DocumentPreview::showPage(View view, QWidget* page) {
    pages_->setCurrentWidget(page);
    if (view_ == view) return;
    view_ = view;
    emit viewChanged(view);
}

void DocumentPreview::showFile(const QString& note) {
    const QFileInfo info(document_.path);
    fileName_->setText(info.fileName());
    fileFolder_->setText(QDir::toNativeSeparators(info.absolutePath()));
    const QString open = document_.mayOpen() ? QStringLiteral("Open it with its program.")
                                             : QStringLiteral("It can start programs, so it is not opened.");
    fileNote_->setText(note + u' ' + open);
    cmdOpen_->setEnabled(document_.mayOpen());
    showPage(View::File, filePanel_);
}

void DocumentPreview::showMessage(const QString& text) {
    messageText_->setText(text);
    showPage(View::Message, messagePanel_);
}

void DocumentPreview::showPdf() {
    renderer_ = new PdfRenderer(renderProgram_, timeLimitMs_, this);
    connect(renderer_, &PdfRenderer::opened, this, [this](int pages, QSizeF firstPage) {
        pdfPages_->setDocument(pages, firstPage);
        showPage(View::Pdf, pdfPages_);
    });
    connect(pdfPages_, &PdfPagesView::pageWanted, renderer_, &PdfRenderer::requestPage);
    connect(renderer_, &PdfRenderer::pageRendered, this, [this](int page, QSizeF points, const QImage& picture) {
        pdfPages_->setPage(page, points, picture);
        emit pdfPageDrawn(page);
    });
    connect(renderer_, &PdfRenderer::failed, this, [this](PdfRenderer::Failure failure) {
        stopPdf();
        switch (failure) {
        case PdfRenderer::Failure::Password:
            showFile(QStringLiteral("This PDF is locked with a password."));
            break;
        case PdfRenderer::Failure::Broken:
            showFile(QStringLiteral("This PDF cannot be shown here."));
            break;
        case PdfRenderer::Failure::Unfinished:
            showFile(QStringLiteral("This document cannot be shown here."));
            break;
        }
    });
    findChild<QLabel*>(QStringLiteral("openingText"))
        ->setText(QStringLiteral("Opening %1...").arg(QFileInfo(document_.path).fileName()));
    showPage(View::Opening, openingPanel_);
    renderer_->start(document_.path);
}

void DocumentPreview::stopPdf() {
    pdfPages_->clearDocument();
    if (!renderer_) return;
    // It may be the sender of the signal being handled: its process is killed now, itself later.
    PdfRenderer* renderer = std::exchange(renderer_, nullptr);
    renderer->disconnect(this);
    pdfPages_->disconnect(renderer);
    renderer->stop();
    renderer->deleteLater();
}

void DocumentPreview::showImagePage(int page) {
    if (document_.kind != DocumentKind::Image) return;
    if (view_ == View::Image && (page < 0 || page >= imagePageCount_)) return;
    const ImagePage read = ReadImagePage(document_.path, page);
    if (view_ != View::Image && read.image.isNull()) {
        showFile(QStringLiteral("This picture cannot be shown here."));
        return;
    }
    imagePage_ = page;
    imagePageCount_ = read.count;
    if (read.image.isNull()) {
        imageView_->clearPixmap();
        imagePageNumber_->setText(QStringLiteral("Page %1 of %2 cannot be shown").arg(page + 1).arg(read.count));
    } else {
        imageView_->setPixmap(QPixmap::fromImage(read.image));
        imagePageNumber_->setText(QStringLiteral("Page %1 of %2").arg(page + 1).arg(read.count));
    }
    imagePrevious_->setEnabled(page > 0);
    imageNext_->setEnabled(page + 1 < read.count);
    imageBar_->setVisible(read.count > 1);
    showPage(View::Image, imagePanel_);
}

bool DocumentPreview::showText() {
    const std::optional<DocumentText> text = ReadDocumentText(document_.path, kTextLimit);
    if (!text) {
        showMessage(QStringLiteral("The file %1 cannot be read.").arg(quotedPath(document_.path)));
        return false;
    }
    textView_->setPlainText(BreakLongLines(text->text, kLongestLine));
    textNote_->setText(QStringLiteral("Only the beginning of this file is shown: its first %1 MB.").arg(kTextLimit >> 20));
    textNote_->setVisible(text->cut);
    showPage(View::Text, textPanel_);
    return true;
}

bool DocumentPreview::openDocument() {
    if (view_ != View::File || !document_.mayOpen()) return false;
    if (os::OpenWithDesktop(document_.path)) return true;
    fileNote_->setText(QStringLiteral("No program on this desktop opens this file."));
    return false;
}

}  // namespace vantrel::preview
