/*
 * Shows one file in a stack of panels: a blank page, an opening note, a message, a file card with
 * an Open button, a text view, PDF pages or image pages. showDocument shows the opening note and
 * hands the file to a DocumentReader on another thread under a time limit. showRead then picks the
 * panel by the file's kind, and for a PDF or an image starts a PageRenderer whose signals fill the
 * PDF view or the image view. Image pages are asked for one at a time, and a picture too tall to
 * come whole comes in bands about the view. stopRenderer ends the current renderer and asks
 * SpareRenderProcess to keep a process ready for the next document.
 */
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
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <functional>

#include "platform/preview/ImageView.h"
#include "platform/preview/PageRenderer.h"
#include "platform/preview/PdfPages.h"
#include "platform/preview/RenderProtocol.h"
#include "platform/textbox/TextBoxKeys.h"

namespace vantrel::preview {

namespace {

// The widget is made with its parent, which owns it. Its object name lets it be found again, as
// showDocument finds "openingText".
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
    // Plain text, so a file name with markup characters shows as it is spelt.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString quotedPath(const QString& path) { return u'"' + QDir::toNativeSeparators(path) + u'"'; }

// Read by each preview when it is made, so setDefaultTimeLimit changes only previews made after
// it.
int g_defaultTimeLimitMs = DocumentPreview::kTimeLimitMs;

// The next document's process starts once the pages asked for have come and no more have been
// asked for a while: its start would take from theirs.
constexpr int kSpareQuietMs = 300;

// A band of a long picture is this many views high.
constexpr int kBandViews = 4;

// Whether a picture this wide comes whole: it is no taller or larger than a picture may be.
bool ShownFits(int width, qint64 height) {
    // The product is taken in 64 bits so that a wide, tall picture cannot overflow an int; both
    // bounds must hold.
    return height <= render::kMaxHeight && qint64(width) * height <= render::kMaxPixels;
}

}  // namespace

void DocumentPreview::setDefaultTimeLimit(int ms) { g_defaultTimeLimitMs = ms; }

qint64 DocumentPreview::spareRenderProcess() { return SpareRenderProcess::processId(); }

// The spare process is filled again so that the next document starts with the new program.
void DocumentPreview::setRenderProgram(const QString& program) {
    renderProgram_ = program;
    SpareRenderProcess::fill(renderProgram_);
}

DocumentPreview::DocumentPreview(QWidget* parent) : QWidget(parent), timeLimitMs_(g_defaultTimeLimitMs) {
    renderProgram_ = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(render::kProgramName);
    // Made before clear() runs, which cancels through it.
    reader_ = new DocumentReader(this);
    readLimit_.setSingleShot(true);
    // cancel() moves the reader's latest request on, so an answer that comes after this is dropped
    // and cannot replace the message.
    connect(&readLimit_, &QTimer::timeout, this, [this] {
        reader_->cancel();
        document_.kind = DocumentKind::Unreadable;
        showMessage(QStringLiteral("The file %1 cannot be read.").arg(quotedPath(document_.path)));
    });
    // The panels must exist before clear(), which clears the image and text views and shows the
    // blank page.
    build();
    clear();
    SpareRenderProcess::attach();
    spareLater_.setSingleShot(true);
    spareLater_.setInterval(kSpareQuietMs);
    // Each rendered page restarts this timer, so the spare process is filled only after
    // kSpareQuietMs with no page coming.
    connect(&spareLater_, &QTimer::timeout, this, [this] { SpareRenderProcess::fill(renderProgram_); });
    // Ahead of the first document, once the window that holds this is built.
    QTimer::singleShot(0, this, [this] { SpareRenderProcess::fill(renderProgram_); });
}

DocumentPreview::~DocumentPreview() {
    stopRenderer();
    SpareRenderProcess::detach();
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

    // The panels with text get a margin of 9; the image and text panels fill to their edges.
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
    // A page already on its way leads to another ask when it comes, so only an idle view asks
    // here.
    imageView_->wanted = [this] {
        if (!imagePending_) askImagePage();
    };
    // showImagePage ignores a page out of range, so stepping past either end does nothing.
    connect(imagePrevious_, &QToolButton::clicked, this, [this] { showImagePage(imagePage_ - 1); });
    connect(imageNext_, &QToolButton::clicked, this, [this] { showImagePage(imagePage_ + 1); });

    QVBoxLayout* textLayout = addPanel(textPanel_, QStringLiteral("textPage"), 0);
    textNote_ = named<QLabel>(QStringLiteral("textNote"), textPanel_);
    textNote_->setContentsMargins(4, 2, 4, 2);
    textLayout->addWidget(textNote_);
    textView_ = named<QPlainTextEdit>(QStringLiteral("textView"), textPanel_);
    textView_->setReadOnly(true);
    textbox::UseTextBoxKeys(textView_);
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
    stopRenderer();
    clearShown();
    // Until the reader answers, the document is only its path, of kind Missing.
    document_ = DocumentFile();
    document_.path = path;
    // What the file is, and a text's first part, are found on a reader's thread: a file on a slow
    // share, or one swapped for a pipe, cannot hold this one. It has the time limit a render process has.
    findChild<QLabel*>(QStringLiteral("openingText"))
        ->setText(QStringLiteral("Opening %1...").arg(QFileInfo(path).fileName()));
    showPage(View::Opening, openingPanel_);
    // Started before the read so that a read that never answers still ends in a message.
    readLimit_.start(timeLimitMs_);
    // DocumentReader calls this only for its latest read, so the answer for a file left before
    // cannot show.
    reader_->read(path, kTextLimit, [this](const DocumentRead& read) {
        readLimit_.stop();
        showRead(read);
    });
}

void DocumentPreview::showRead(const DocumentRead& read) {
    document_ = read.file;
    // A document's render process is asked before anything here changes: it opens the document
    // while the window lays out.
    if (document_.kind == DocumentKind::Pdf || document_.kind == DocumentKind::Image) startRenderer();
    const QString path = document_.path;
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
    case DocumentKind::Empty:
        showMessage(QStringLiteral("The file %1 is empty.").arg(quotedPath(path)));
        break;
    case DocumentKind::Pdf:
    case DocumentKind::Image:
        break;  // opening, or it failed at once and says so
    case DocumentKind::Text:
        showText(read.text);
        break;
    case DocumentKind::Other:
        showFile(QStringLiteral("This kind of file is not shown here."));
        break;
    }
}

// Cancelling the reader and stopping its timer first keeps a late answer, or the time limit, from
// showing over the blank page.
void DocumentPreview::clear() {
    reader_->cancel();
    readLimit_.stop();
    document_ = DocumentFile();
    stopRenderer();
    clearShown();
    showPage(View::Blank, blankPanel_);
}

// Only what is shown is cleared; document_ and the current panel are left to the caller.
void DocumentPreview::clearShown() {
    imageView_->clearPicture();
    imagePage_ = 0;
    imagePageCount_ = 0;
    imageNatural_ = QSize();
    textView_->clear();
}

// True once there is something to see: not the opening note, a PDF with a drawn page, or an image
// with no page on its way.
bool DocumentPreview::settled() const {
    return view_ != View::Opening && (view_ != View::Pdf || !pdfPages_->drawnPages().isEmpty()) &&
           (view_ != View::Image || !imagePending_);
}

// The page is set each time, but viewChanged is emitted only when the kind of view changes.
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
    // Only a file whose runnable is No can be opened; the note says why when it is not.
    cmdOpen_->setEnabled(document_.mayOpen());
    showPage(View::File, filePanel_);
}

void DocumentPreview::showMessage(const QString& text) {
    messageText_->setText(text);
    showPage(View::Message, messagePanel_);
}

void DocumentPreview::startRenderer() {
    const bool pdf = document_.kind == DocumentKind::Pdf;
    // A PDF's first page is asked for with it, at the width it will be shown.
    const int firstPageWidth = pdf ? pdfPages_->firstPageWidth(pages_->contentsRect().size()) : 0;
    renderer_ = new PageRenderer(renderProgram_, timeLimitMs_, this);
    // A PDF sets up its view and shows it. A picture records its page count and first page's size,
    // then asks for page 0.
    connect(renderer_, &PageRenderer::opened, this, [this, pdf, firstPageWidth](int pages, QSizeF firstPage) {
        if (pdf) {
            pdfPages_->setDocument(pages, firstPage, firstPageWidth);
            showPage(View::Pdf, pdfPages_);
            return;
        }
        imagePageCount_ = pages;
        imageNatural_ = firstPage.toSize();
        showImagePage(0);
    });
    if (pdf) {
        PageRenderer* renderer = renderer_;
        // The renderer is the connection's context, so the connection ends with it; stopRenderer
        // also cuts it at once.
        connect(pdfPages_, &PdfPagesView::pageWanted, renderer_, [renderer](int page, int widthPx) { renderer->requestPage(page, widthPx); });
    }
    connect(renderer_, &PageRenderer::pageRendered, this, [this, pdf](int page, QSizeF size, const QImage& picture, int bandTop) {
        if (pdf) {
            pdfPages_->setPage(page, size, picture);
            emit pdfPageDrawn(page);
        } else {
            showPicturePage(page, size.toSize(), picture, bandTop);
        }
        // Each page that comes puts off filling the spare process by kSpareQuietMs.
        spareLater_.start();
    });
    connect(renderer_, &PageRenderer::pageMissing, this, [this](int page) { showPicturePage(page, QSize(), QImage()); });
    // The renderer is let go before the card is shown, which also fills the spare process.
    connect(renderer_, &PageRenderer::failed, this, [this](PageRenderer::Failure failure) {
        stopRenderer();
        switch (failure) {
        case PageRenderer::Failure::Password:
            showFile(QStringLiteral("This PDF is locked with a password."));
            break;
        case PageRenderer::Failure::Broken:
            showFile(document_.kind == DocumentKind::Pdf ? QStringLiteral("This PDF cannot be shown here.")
                                                         : QStringLiteral("This document cannot be shown here."));
            break;
        case PageRenderer::Failure::Unfinished:
            showFile(QStringLiteral("This document cannot be shown here."));
            break;
        }
    });
    renderer_->start(pdf ? PageRenderer::Kind::Pdf : PageRenderer::Kind::Picture, document_.path, firstPageWidth);
}

void DocumentPreview::stopRenderer() {
    pdfPages_->clearDocument();
    imagePending_ = false;
    // Safe to call with no renderer: the PDF view and the pending flag are still reset.
    if (!renderer_) return;
    // It may be the sender of the signal being handled: its process is killed now, itself later.
    PageRenderer* renderer = std::exchange(renderer_, nullptr);
    renderer->disconnect(this);
    pdfPages_->disconnect(renderer);
    renderer->stop();
    renderer->deleteLater();
    // The next document can then start in a process made ahead of it.
    SpareRenderProcess::fill(renderProgram_);
}

// Ignored unless an image is open with its renderer and the page exists: with 3 pages, pages -1
// and 3 do nothing.
void DocumentPreview::showImagePage(int page) {
    if (document_.kind != DocumentKind::Image || !renderer_ || page < 0 || page >= imagePageCount_) return;
    imagePage_ = page;
    imagePageNumber_->setText(QStringLiteral("Page %1 of %2").arg(page + 1).arg(imagePageCount_));
    imagePrevious_->setEnabled(page > 0);
    imageNext_->setEnabled(page + 1 < imagePageCount_);
    // The bar is hidden for a single page; imageWidth leaves its height out then.
    imageBar_->setVisible(imagePageCount_ > 1);
    imagePending_ = true;
    askImagePage();
}

// One page is asked for at a time; the page turned to while another was on its way is asked for
// when that one comes.
void DocumentPreview::askImagePage() {
    // While a page is on its way nothing is asked; showPicturePage asks for the current page when
    // it comes.
    if (!renderer_ || renderer_->busy()) return;
    const int width = imageWidth(imageNatural_);
    // A picture too long to come whole at the view's width comes as the band of it in view, and
    // those about it, at that width: sharp, and no more of it held than a few views' worth.
    const int shownWidth = qMin(width, imageNatural_.width());
    const qint64 full = render::FullHeight(shownWidth, QSizeF(imageNatural_));
    // Until the natural size is known, or when the whole page fits, it is asked whole at the
    // view's width.
    if (imageNatural_.isEmpty() || ShownFits(shownWidth, full)) {
        renderer_->requestPage(imagePage_, width);
        return;
    }
    const int viewRows = qMax(1, int(imageView_->viewport()->height() * devicePixelRatioF()));
    // Four views of rows, but no more than the picture's height, the height cap, or the rows the
    // pixel cap allows at this width.
    const int rows = int(std::min<qint64>({kBandViews * qint64(viewRows), full, render::kMaxHeight, render::kMaxPixels / shownWidth}));
    const auto [first, last] = imageView_->rowsInView(full);
    // Centres the band on the rows in view and keeps it inside the picture. With full 10000, rows
    // 4000 and rows 3000 to 3500 in view, top is 3000 - (4000 - 500) / 2 = 1250.
    const qint64 top = std::clamp<qint64>(first - (rows - (last - first)) / 2, 0, full - rows);
    renderer_->requestPage(imagePage_, shownWidth, int(top), rows);
}

// The view's width in pixels, less the scroll bar's when a picture of this shape is taller than the view.
int DocumentPreview::imageWidth(QSize natural) const {
    const int frame = 2 * imageView_->frameWidth();
    int width = qMax(1, pages_->width() - frame);
    const int height = qMax(1, pages_->height() - frame - (imagePageCount_ > 1 ? imageBar_->sizeHint().height() : 0));
    // The picture is taller than the view at width w when min(w, nw) * h > height * nw. min is
    // used because the picture is not enlarged.
    if (!natural.isEmpty() && qint64(qMin(width, natural.width())) * natural.height() > qint64(height) * natural.width()) {
        width = qMax(1, width - imageView_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, imageView_));
    }
    // Scaled to device pixels, so a picture is made sharp on a high-density screen.
    return qMax(1, int(width * devicePixelRatioF()));
}

void DocumentPreview::showPicturePage(int page, QSize natural, const QImage& picture, int bandTop) {
    // The page was turned while this one was on its way: the page now wanted is asked for instead.
    if (page != imagePage_) {
        askImagePage();
        return;
    }
    imagePending_ = false;
    if (picture.isNull()) {
        // A first page that cannot be shown makes the whole document fail; on a later page only
        // the bar says so, and the user can turn on.
        if (view_ != View::Image) {
            stopRenderer();
            showFile(QStringLiteral("This document cannot be shown here."));
            return;
        }
        imageView_->clearPicture();
        imagePageNumber_->setText(
            QStringLiteral("Page %1 of %2 cannot be shown").arg(page + 1).arg(imagePageCount_));
    } else {
        imageNatural_ = natural;
        // For a band, bandTop ≥ 0, the full height follows from the band's width and the natural
        // shape; otherwise the picture is the whole page.
        imageView_->setPicture(natural, picture, qMax(0, bandTop),
                               bandTop >= 0 ? render::FullHeight(picture.width(), QSizeF(natural)) : picture.height());
    }
    showPage(View::Image, imagePanel_);
    emit imagePageShown(page);
    // Scrolled past the band while it came.
    if (!picture.isNull() && !imageView_->coversView()) askImagePage();
}

// No text means the reader could not read the file; false tells the caller that no text is shown.
bool DocumentPreview::showText(const std::optional<DocumentText>& text) {
    if (!text) {
        showMessage(QStringLiteral("The file %1 cannot be read.").arg(quotedPath(document_.path)));
        return false;
    }
    // Long lines are broken so that the view never lays out one huge line.
    textView_->setPlainText(BreakLongLines(text->text, kLongestLine));
    // kTextLimit >> 20 is the limit in whole MB.
    textNote_->setText(QStringLiteral("Only the beginning of this file is shown: its first %1 MB.").arg(kTextLimit >> 20));
    textNote_->setVisible(text->cut);
    showPage(View::Text, textPanel_);
    return true;
}

// Only the file card's Open button leads here, and only for a file that may be opened.
bool DocumentPreview::openDocument() {
    if (view_ != View::File || !document_.mayOpen()) return false;
    // Looked at again as it is now, on the reader's thread: it may have been changed since it was
    // shown, and a slow share must not hold the window.
    cmdOpen_->setEnabled(false);
    // textLimit 0: only the file's kind and what runs it are wanted, not its text.
    reader_->read(document_.path, 0, [this](const DocumentRead& read) {
        const DocumentFile& now = read.file;
        cmdOpen_->setEnabled(now.mayOpen());
        // now.real, the file as found by this read, is opened rather than the path, which may lead
        // elsewhere by then. runnable stays Unchecked when the file was not read this far, so the
        // kind then says why.
        if (now.mayOpen()) {
            if (!os::currentDesktopOpener().openLocalFile(now.real))
                fileNote_->setText(QStringLiteral("No program on this desktop opens this file."));
        } else if (now.runnable != os::Runnable::Unchecked) {
            fileNote_->setText(QStringLiteral("It can start programs, so it is not opened."));
        } else if (now.kind == DocumentKind::Missing) {
            fileNote_->setText(QStringLiteral("The file %1 cannot be found.").arg(quotedPath(now.path)));
        } else {
            fileNote_->setText(QStringLiteral("The file %1 cannot be read.").arg(quotedPath(now.path)));
        }
    });
    return true;
}

}  // namespace vantrel::preview
