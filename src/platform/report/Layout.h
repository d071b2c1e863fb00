#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QVariant>
#include <QStringList>
#include <QVector>
#include <array>
#include <memory>

#include "platform/db/Currency.h"
#include "platform/report/Report.h"

class QFontMetricsF;
class QPainter;
class QPagedPaintDevice;
class QPaintDevice;

namespace vantrel::report {

// Lays a filled report out in pages and draws them. Pages are laid out one at a time as they are
// asked for (or a slice at a time in the background); only where each page starts is kept, so a
// page is drawn again from its start whenever it is wanted, and no page is held once drawn.
// One drawing routine serves the screen, the printer and PDF files. Lengths are in points.
class ReportLayout {
public:
    explicit ReportLayout(const std::shared_ptr<const Report>& report);
    ~ReportLayout();
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;

    const Report& report() const { return *report_; }
    QPageLayout pageLayout() const;  // the template's paper, no margins: the pages draw their own
    QSizeF pageSize() const { return page_; }
    // The width a column's values are printed in, in points (the column less its padding).
    double columnTextWidth(int column) const;

    // Lays out further pages for about this long; true once the whole report is laid out.
    bool layoutFor(int milliseconds);
    void layoutAll();
    // Lays out pages up to this one (0-based); false when the report has fewer pages.
    bool ensurePage(int page);
    bool isComplete() const { return complete_; }
    // The pages laid out so far: the report's page count once isComplete().
    int pageCount() const { return static_cast<int>(starts_.size()); }
    qsizetype rowsLaidOut() const;
    qsizetype rowCount() const { return rows_; }
    // How many texts were broken into lines: a text already measured in its column is not measured
    // again. With remembering off, every wrapped value of every row is measured.
    qsizetype textMeasures() const { return measures_; }
    void setRememberHeights(bool remember) { remember_ = remember; }

    // Draws a laid-out page on a painter whose device is that page, its top left corner at the origin.
    void drawPage(QPainter& painter, int page) const;
    // The texts the page shows, line by line in reading order (laying it out first when needed).
    QString pageText(int page);
    // The page as an image at this many dots per inch (laying it out first when needed).
    QImage renderPage(int page, int dpi);
    // Draws pages from..to (0-based, inclusive; to = -1 for the last) on a paged device, laying them out
    // as it goes. Returns the number of pages drawn, -1 when the device cannot be painted on or does
    // not take the pages.
    int print(QPagedPaintDevice& device, int from = 0, int to = -1);
    // Writes the whole report to a PDF file; false with a message when the file cannot be written.
    bool exportPdf(const QString& path, QString* error = nullptr);

private:
    enum class Stage : quint8 { GroupHeader, Detail, GroupFooter, ReportFooter, End };
    struct Accumulator {
        qint64 count = 0;
        db::Currency exact;
        double sum = 0;
        QVariant least, most;
    };
    // Where the band stream stands: enough to lay out or draw any page from its first band.
    struct Cursor {
        Stage stage = Stage::End;
        int level = 0;
        int changeLevel = 0;  // while group footers close: the outermost group that ends
        qsizetype row = 0;
        QVector<Accumulator> totals;  // each group's totals, then the report's
    };
    struct Fonts;
    class Canvas;

    Cursor firstCursor() const;
    void layOutNextPage();
    void runPage(Cursor& cursor, int page, Canvas& canvas) const;
    void advance(Cursor& cursor) const;
    void accumulate(Cursor& cursor, qsizetype row) const;
    int changeLevel(qsizetype row, qsizetype next) const;
    double bandHeight(const Cursor& cursor) const;
    double rowHeight(qsizetype row) const;
    struct Measured {
        double height = 0;  // padding included
        QStringList lines;
    };
    // A text of a column broken into lines, remembered for the column (its width and font do not change).
    Measured measuredText(int column, const QString& text) const;
    double measuredHeight(int column, const QString& text) const;
    bool fitsUnmeasured(int column, const QString& text) const;
    void giveAmountsTheirRoom(const QFontMetricsF& bold);
    QStringList textLines(const QString& text, const QFont& font, double width) const;
    double lineHeightOf(const QFont& font) const;
    struct TotalPlace {
        QString label, value;  // value null: "label: value" in the label's room
        QRectF labelRoom, valueRoom;  // left and width; the top is the band's
        int valueFlags = 0;
        double height = 0;
    };
    double textHeight(const QString& text, const QFont& font, double width) const;
    QString groupHeaderText(int level, qsizetype row, bool continued) const;
    double groupHeaderHeight(int level, qsizetype row, bool continued) const;
    TotalPlace totalPlace(const Total& total, const QString& value, double indent) const;
    double totalsHeight(const QVector<Total>& totals, const Accumulator* values, double indent) const;
    double footerTitleWidth() const;
    QString totalText(const Total& total, const Accumulator& a) const;
    QString totalLabel(const Total& total) const;
    void drawTotals(Canvas& canvas, const QVector<Total>& totals, const Accumulator* values, double y, double indent) const;
    void drawGroupHeader(Canvas& canvas, int level, qsizetype row, double y, bool continued) const;
    void drawRow(Canvas& canvas, qsizetype row, double y, double height) const;
    QFont headingFont(const QString& heading, double width) const;
    void drawHeadings(Canvas& canvas, double y) const;
    void drawReportHeader(Canvas& canvas) const;
    void drawPageFooter(Canvas& canvas, int page) const;
    QString titleText() const { return title_; }
    QString titleOf() const;
    double reportHeaderHeight() const;
    int openLevels(const Cursor& cursor) const;
    int totalsOffset(int level) const;  // level == groups: the report's own totals

    std::shared_ptr<const Report> report_;
    const ReportTemplate& t_;
    std::unique_ptr<Fonts> fonts_;
    QSizeF page_;
    qsizetype rows_ = 0;
    QVector<double> columnLeft_, columnWidth_;
    double lineHeight_ = 0, boldHeight_ = 0, headingsHeight_ = 0, headerHeight_ = 0, footerHeight_ = 0;
    QVector<int> wrapColumns_, unwrappedTexts_;
    QString title_;
    QVector<QFont> headingFonts_;  // per column
    QVector<QStringList> headingLines_;
    QVector<bool> numeric_;  // per column: amounts, counts and dates, never broken
    std::array<double, 256> advances_{};  // of the first 256 characters in the base font, a little widened
    // Per column, the lines of each text measured in it: reports repeat a few dozen names over a
    // million rows.
    mutable QVector<QHash<QString, Measured>> known_;
    mutable qsizetype groupTextsRow_ = -1;
    mutable QVector<QString> groupTexts_;  // of that row, outermost group first
    mutable qsizetype measures_ = 0;
    bool remember_ = true;
    QVector<Cursor> starts_;
    Cursor next_;
    bool complete_ = false;
};

}  // namespace vantrel::report
