#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>

namespace vantrel::preview {

// A picture as wide as the view, never wider than it is: a scanned page reads without scrolling
// sideways. The picture it is given is painted scaled to the view as it is painted, only the part
// in view, from the memory it came in: it is never copied, nor scaled into a copy, whatever its shape.
// A long picture may come as a band of its rows, drawn at the view's width: the band in view.
class ImageView final : public QAbstractScrollArea {
public:
    explicit ImageView(QWidget* parent);

    // natural: the page's own size. The picture holds the rows [top, top + picture's height) of
    // the page drawn full high at the picture's width (fullHeight rows): all of it unless a band.
    void setPicture(QSize natural, QImage picture, int top = 0, int fullHeight = 0);
    void clearPicture();

    // The picture it was sent, and the size the page is shown at (device-independent pixels).
    const QImage& picture() const { return picture_; }
    QSize shownSize() const;
    // The page's rows in view, as rows of the page drawn fullHeight high.
    std::pair<qint64, qint64> rowsInView(qint64 fullHeight) const;
    // The first row of the page in view, of the shown size.
    int scrolledTo() const;
    void scrollTo(int y);
    // The page's rows in view are in the picture it has.
    bool coversView() const;

    // The view was made wider than the picture was drawn, or scrolled past the band it has.
    std::function<void()> wanted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutPicture();

    QSize natural_;
    QImage picture_;
    int top_ = 0;
    int fullHeight_ = 0;
};

}  // namespace vantrel::preview
