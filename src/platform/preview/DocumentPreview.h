#pragma once

#include <QTimer>
#include <QWidget>

#include "platform/preview/DocumentFile.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantrel::preview {

class ImageView;
class PageRenderer;
class PdfPagesView;

// Shows a document inside a window: PDF pages, pictures (every page of a TIFF), plain text. Any other
// file shows its name and an "Open" button that hands it to the desktop's program only when pressed.
// Nothing in a previewed file is run, and a file that could run something is never handed on.
// A PDF or a picture is opened and drawn by a process of its own, page by page as they are shown, at
// the size they are shown at; one that it cannot open or draw within the time limit shows "This
// document cannot be shown here." instead. A render process is started ahead of the next document.
// The file itself is looked at and read on a reader's thread (DocumentReader), never on the window's.
class DocumentPreview final : public QWidget {
    Q_OBJECT
public:
    // Opening: the render process of a PDF or a picture has not answered yet.
    enum class View { Blank, Opening, Pdf, Image, Text, File, Message };
    Q_ENUM(View)

    // Text files longer than this show their beginning and say so.
    static constexpr qint64 kTextLimit = 1024 * 1024;
    // Longer lines are shown in pieces of this many characters: a line is laid out whole.
    static constexpr int kLongestLine = 1000;
    // How long a PDF's render process may take to open it, and to draw each page.
    static constexpr int kTimeLimitMs = 10000;

    explicit DocumentPreview(QWidget* parent = nullptr);
    ~DocumentPreview() override;

    // Shows a local file; what it shows is decided by the file's content (ReadDocument), found on
    // another thread: until it is known, the preview is opening.
    void showDocument(const QString& path);
    // The blank page: nothing to preview.
    void clear();

    View view() const { return view_; }
    // What is shown has come: not opening any more, a PDF has a page drawn, and the picture page
    // asked for is shown.
    bool settled() const;
    const DocumentFile& document() const { return document_; }
    // The picture page shown (0 first) and the pages of the picture file.
    int imagePage() const { return imagePage_; }
    int imagePageCount() const { return imagePageCount_; }
    // The PDF's pages, in view once the document is open.
    PdfPagesView* pdfPages() const { return pdfPages_; }

    void setTimeLimit(int ms) { timeLimitMs_ = ms; }
    // The time limit of previews made from now on.
    static void setDefaultTimeLimit(int ms);
    // VantrelPreviewRender in the program's own folder, unless set.
    void setRenderProgram(const QString& program);
    // The render process started ahead of the next document; 0 when there is none.
    static qint64 spareRenderProcess();

signals:
    void viewChanged(vantrel::preview::DocumentPreview::View view);
    // A PDF page came in from the render process and is in view.
    void pdfPageDrawn(int page);
    // The picture page asked for is shown, or said to be unreadable.
    void imagePageShown(int page);

public slots:
    // The "Open" button: looks at the file shown by name again, off the window's thread, and hands it
    // to the desktop's program when it still may be; the file's note says why when it is not, or no
    // program took it. False when the file shown is not one to hand on.
    bool openDocument();
    void showImagePage(int page);

private:
    void build();
    QVBoxLayout* addPanel(QWidget*& panel, const QString& name, int margin);
    // What the last document left shown goes (but not the page of the stack shown).
    void clearShown();
    void showPage(View view, QWidget* page);
    void showFile(const QString& note);
    void showMessage(const QString& text);
    void startRenderer();
    void stopRenderer();
    void showPicturePage(int page, QSize natural, const QImage& picture, int bandTop = -1);
    void askImagePage();
    int imageWidth(QSize natural) const;
    void showRead(const DocumentRead& read);
    bool showText(const std::optional<DocumentText>& text);

    DocumentFile document_;
    DocumentReader* reader_ = nullptr;
    // How long the file may take to be found and read.
    QTimer readLimit_;
    View view_ = View::Blank;
    int imagePage_ = 0;
    int imagePageCount_ = 0;
    // A picture page has been asked for and not yet come.
    bool imagePending_ = false;
    QSize imageNatural_;  // the picture page shown, at its own size

    QStackedWidget* pages_ = nullptr;
    QWidget* blankPanel_ = nullptr;
    PdfPagesView* pdfPages_ = nullptr;
    PageRenderer* renderer_ = nullptr;
    QString renderProgram_;
    QTimer spareLater_;
    int timeLimitMs_ = kTimeLimitMs;
    QWidget* openingPanel_ = nullptr;
    QWidget* imagePanel_ = nullptr;
    ImageView* imageView_ = nullptr;
    QWidget* imageBar_ = nullptr;
    QToolButton* imagePrevious_ = nullptr;
    QToolButton* imageNext_ = nullptr;
    QLabel* imagePageNumber_ = nullptr;
    QWidget* textPanel_ = nullptr;
    QLabel* textNote_ = nullptr;
    QPlainTextEdit* textView_ = nullptr;
    QWidget* filePanel_ = nullptr;
    QLabel* fileName_ = nullptr;
    QLabel* fileFolder_ = nullptr;
    QLabel* fileNote_ = nullptr;
    QPushButton* cmdOpen_ = nullptr;
    QWidget* messagePanel_ = nullptr;
    QLabel* messageText_ = nullptr;
};

}  // namespace vantrel::preview
