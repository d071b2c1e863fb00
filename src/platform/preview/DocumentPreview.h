#pragma once

#include <QWidget>

#include "platform/preview/DocumentFile.h"

class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vantrel::preview {

class ImageView;

// Shows a document inside a window: PDF pages, pictures (every page of a TIFF), plain text. Any other
// file shows its name and an "Open" button that hands it to the desktop's program only when pressed.
// Nothing in a previewed file is run, and a file that could run something is never handed on.
class DocumentPreview final : public QWidget {
    Q_OBJECT
public:
    enum class View { Blank, Pdf, Image, Text, File, Message };
    Q_ENUM(View)

    // Text files longer than this show their beginning and say so.
    static constexpr qint64 kTextLimit = 1024 * 1024;

    explicit DocumentPreview(QWidget* parent = nullptr);
    ~DocumentPreview() override;

    // Shows a local file; what it shows is decided by the file's content (ClassifyDocument).
    void showDocument(const QString& path);
    // The blank page: nothing to preview.
    void clear();

    View view() const { return view_; }
    const DocumentFile& document() const { return document_; }
    // The picture page shown (0 first) and the pages of the picture file.
    int imagePage() const { return imagePage_; }
    int imagePageCount() const { return imagePageCount_; }

public slots:
    // The "Open" button: hands the file shown by name to the desktop's program. False when the file is
    // not one to hand on, or no program took it.
    bool openDocument();
    void showImagePage(int page);

private:
    void build();
    QVBoxLayout* addPanel(QWidget*& panel, const QString& name, int margin);
    void showPage(View view, QWidget* page);
    void showFile(const QString& note);
    void showMessage(const QString& text);
    bool showPdf();
    bool showText();

    DocumentFile document_;
    View view_ = View::Blank;
    int imagePage_ = 0;
    int imagePageCount_ = 0;

    QStackedWidget* pages_ = nullptr;
    QWidget* blankPanel_ = nullptr;
    QPdfDocument* pdf_ = nullptr;
    QPdfView* pdfView_ = nullptr;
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
