#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QTimer>
#include <vector>

namespace vantrel::preview {

// The pages of a PDF one below the other, as wide as the view. Only the pages in view are drawn:
// pageWanted() asks for the first one in view that has no picture at the view's width.
class PdfPagesView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PdfPagesView(QWidget* parent);

    // Every page is taken to be as large as the first until it is drawn. firstPageWidth: the first
    // page has been asked for already, that many pixels wide (0: not yet).
    void setDocument(int pages, QSizeF firstPage, int firstPageWidth = 0);
    // The width the first page will be wanted at once a document is shown in an area of this size,
    // before the document is known: asked for with the document, it costs no round trip of its own.
    int firstPageWidth(QSize area) const;
    void clearDocument();
    void setPage(int page, QSizeF points, const QImage& picture);
    // The page that was asked for is not coming; no page is asked for until the next setDocument().
    void stopAsking() { asking_ = false; }

    int pageCount() const { return int(sizes_.size()); }
    // The first page in view, 0 first.
    int currentPage() const;
    void scrollToPage(int page);
    // The pages that have a picture now.
    QList<int> drawnPages() const { return pictures_.keys(); }

signals:
    void pageWanted(int page, int widthPx);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Picture {
        QImage image;
        int width = 0;  // the width in pixels it was asked for
    };
    void layoutPages();
    qint64 pageTop(int page) const { return tops_[size_t(page)]; }
    qint64 pageHeight(int page) const { return tops_[size_t(page) + 1] - tops_[size_t(page)] - kSpacing; }
    qint64 scrolled() const;
    int pageAt(qint64 y) const;
    int pageWidth() const;
    int wantedWidth() const;
    void askLater();
    void ask();
    void forgetFarPictures(int first, int last);

    static constexpr int kSpacing = 8;
    std::vector<QSizeF> sizes_;
    std::vector<qint64> tops_;  // each page's top, and the end of the last, in pixels
    qint64 scrollUnit_ = 1;     // pixels a step of the scroll bar stands for
    QHash<int, Picture> pictures_;
    QTimer askTimer_;
    int asked_ = -1;
    int askedWidth_ = 0;
    bool asking_ = false;
};

}  // namespace vantrel::preview
