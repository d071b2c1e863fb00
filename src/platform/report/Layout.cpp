/*
 * Lays a report out into pages and draws them. The constructor fixes the page size, fonts, column
 * widths and fixed heights from the template. Pages are then found lazily: layOutNextPage runs
 * runPage with a Canvas that draws nothing, stores the Cursor each page starts from and leaves
 * next_ where the following page begins. Drawing any page later replays runPage from its stored
 * cursor on a real painter, so it breaks exactly where layout did. The cursor steps through group
 * headers, detail rows, group footers and the report footer, adding each row into the totals.
 * pageText, renderPage, print and exportPdf all draw through drawPage.
 */
#include "platform/report/Layout.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBoundaryFinder>
#include <QtMath>
#include <climits>
#include <cmath>

namespace vantrel::report {

namespace {

// Lengths are measured at ten times the point grid, so that widths do not snap to whole points.
constexpr int kMeasureDpi = 720;
// One measuring dot is a tenth of a point: 720 dots make 72 points.
constexpr double kMeasureToPoints = 72.0 / kMeasureDpi;
constexpr double kPadX = 3, kPadY = 1.5;
constexpr double kGroupIndent = 8, kGroupGap = 3, kFooterGap = 3, kHeaderGap = 8;
// A column of distinct values (comments, say) would make the remembered heights grow without
// bound: past this many a column starts again from none.
constexpr qsizetype kRememberedHeights = 4096;

// The device is a 1×1 image whose dots per metre give it 720 dpi, built once; fonts measured on it
// report widths in tenths of a point, whatever device is drawn on later.
QPaintDevice* measuringDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Any other name, an empty one included, gives Letter.
QPageSize::PageSizeId pageSizeId(const QString& name) {
    if (name == QLatin1String("A4")) return QPageSize::A4;
    if (name == QLatin1String("Legal")) return QPageSize::Legal;
    return QPageSize::Letter;
}

int alignFlags(Align align) {
    switch (align) {
    case Align::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// Null, invalid, or a string of nothing but whitespace; a zero or false value is not blank and is
// counted.
bool isBlank(const QVariant& v) {
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Numeric formats compare as doubles and date formats through ReadDateTime; anything else compares
// as text without case, so "apple" sorts before "Banana".
bool lessThan(const Format& format, const QVariant& a, const QVariant& b) {
    if (format.isNumeric()) return a.toDouble() < b.toDouble();
    if (format.kind == Format::Kind::Date || format.kind == Format::Kind::DateTime) {
        return ReadDateTime(a) < ReadDateTime(b);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
}

// Blanks kept at the end of a word are ignored when a line is measured and stripped when it is
// stored.
QString trimmedRight(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// Breaks a text into lines no wider than the width (points): between words (after blanks, and after
// a hyphen inside a name), and inside a word only where that word alone is wider than a line. The
// breaks are found once on the measuring device and drawn as found on any device, so that a page
// breaks its texts where its layout did.
QStringList breakLines(const QString& text, const QFontMetricsF& metrics, double widthPoints) {
    // The width is turned into measuring dots, since the metrics come from the measuring device:
    // 100 points become 1000 dots.
    const double width = widthPoints / kMeasureToPoints;
    const auto wide = [&](const QString& s) { return metrics.horizontalAdvance(trimmedRight(s)) > width; };
    // "\r\n" is listed before the single characters, so "a\r\nb" gives two paragraphs rather than
    // three.
    static const QRegularExpression paragraphs(QStringLiteral("\r\n|[\n\r\\x{2028}\\x{2029}]"));
    QStringList lines;
    for (const QString& paragraph : text.split(paragraphs)) {
        const qsizetype n = paragraph.size();
        QString line;
        // Each pass takes one word: its run of non-blank characters together with the blanks that
        // follow it.
        for (qsizetype i = 0; i < n;) {
            qsizetype end = i;
            while (end < n && !paragraph.at(end).isSpace()) {
                ++end;
                // A hyphen ends a word when it is not the word's first character and is followed
                // by a character that is neither blank nor another hyphen: "Smith-Jones" gives
                // "Smith-" and "Jones", while "-5" stays whole.
                const bool hyphen = paragraph.at(end - 1) == u'-' && end - 1 > i;
                if (hyphen && end < n && !paragraph.at(end).isSpace() && paragraph.at(end) != u'-') break;
            }
            while (end < n && paragraph.at(end).isSpace()) ++end;
            const QString word = paragraph.mid(i, end - i);
            i = end;
            // The word joins the open line when the line with it still fits, its trailing blanks
            // not counted.
            if (!wide(line + word)) {
                line += word;
                continue;
            }
            // Otherwise the open line is closed and the word starts a new one.
            if (!line.isEmpty()) lines << trimmedRight(line);
            line = word;
            if (!wide(word)) continue;
            // A word wider than a whole line: as many characters to a line as fit, at least one.
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
            // cut trails next by one grapheme boundary. When the piece from start to next is too
            // wide, the piece up to cut is emitted, so each emitted piece holds at least one
            // grapheme and never splits one.
            qsizetype start = 0, cut = graphemes.toNextBoundary();
            for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
                if (wide(word.mid(start, next - start))) {
                    lines << word.mid(start, cut - start);
                    start = cut;
                }
                cut = next;
            }
            // What is left of the long word stays open as a line, so the words after it can join
            // it.
            line = word.mid(start);
        }
        // Each paragraph closes its last line even when that line is empty, so blank lines survive
        // as empty strings and an empty text gives one empty line.
        lines << trimmedRight(line);
    }
    return lines;
}

// A number, an amount or a date is never broken: one that is wider than its room is printed whole
// in a smaller size.
QFont fontFitting(const QString& text, const QFont& font, double widthPoints) {
    const double wide = QFontMetricsF(font, measuringDevice()).horizontalAdvance(text) * kMeasureToPoints;
    // An empty text measures 0 and keeps the font.
    if (wide <= widthPoints || wide <= 0) return font;
    QFont smaller = font;
    // The size shrinks by room over width, with 2% to spare, and never goes below 1 pt: a text 50
    // points wide in 40 points at 9 pt is drawn at 9 × 40 / 50 × 0.98 = 7.056 pt.
    smaller.setPointSizeF(std::max(1.0, font.pointSizeF() * widthPoints / wide * 0.98));
    return smaller;
}

// A device that keeps only the texts drawn on it, where each starts and how wide it is: so a
// page's text is what its drawing shows, the header's rich text included.
class TextCollector : public QPaintDevice {
public:
    struct Piece {
        QPointF at;  // the start of its baseline, in the device's dots
        double width = 0, height = 0;
        QString text;
    };

    // The size is turned from points into the device's dots: a 612 × 792 point page at 96 dpi
    // becomes 816 × 1056.
    TextCollector(QSizeF points, int dpi) : size_((points * dpi / 72.0).toSize()), dpi_(dpi), engine_(this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QVector<Piece>& pieces() const { return pieces_; }

protected:
    // The physical resolution is reported the same as the logical one, so text laid out for this
    // device measures as it would at that dpi.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return qRound(size_.width() * 25.4 / dpi_);
        case PdmHeightMM: return qRound(size_.height() * 25.4 / dpi_);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return qRound(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextCollector* device) : QPaintEngine(AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            // Blank items are dropped. The others are stored with the painter's transform applied
            // to their start, their width scaled by its horizontal factor and their height by its
            // vertical one.
            if (item.text().trimmed().isEmpty()) return;
            const QTransform t = state ? state->transform() : QTransform();
            device_->pieces_.push_back({t.map(p), item.width() * t.m11(), (item.ascent() + item.descent()) * t.m22(), item.text()});
        }
        Type type() const override { return User; }

    private:
        TextCollector* device_;
    };

    QSize size_;
    int dpi_;
    mutable Engine engine_;
    QVector<Piece> pieces_;
};

// Texts in reading order: lines top to bottom, each left to right; pieces that touch are one word.
QString readingOrder(QVector<TextCollector::Piece> pieces) {
    // The sort is stable, so pieces on the same baseline keep the order they were drawn in.
    std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.at.y() < b.at.y(); });
    QVector<QVector<TextCollector::Piece>> lines;
    for (const TextCollector::Piece& piece : pieces) {
        // A piece starts a new line when its baseline lies more than half the line's first piece's
        // height below that piece: with a height of 12, a piece 5 dots lower joins the line and
        // one 7 dots lower starts a new one.
        if (lines.isEmpty() || piece.at.y() - lines.last().first().at.y() > lines.last().first().height / 2) lines.append(QVector<TextCollector::Piece>());
        lines.last().append(piece);
    }
    QStringList text;
    for (QVector<TextCollector::Piece>& line : lines) {
        std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
        QString joined;
        double end = 0;
        for (const TextCollector::Piece& piece : line) {
            // A gap wider than an eighth of the piece's height becomes one space; a smaller gap
            // joins the two pieces into one word.
            if (!joined.isEmpty() && piece.at.x() - end > piece.height / 8) joined += u' ';
            joined += piece.text;
            end = piece.at.x() + piece.width;
        }
        text << joined.trimmed();
    }
    return text.join(u'\n');
}

}  // namespace

struct ReportLayout::Fonts {
    // All five fonts derive from the template's size: the title is bold and 5 pt larger, the
    // comments italic and 1 pt larger, and the footer 1 pt smaller but never below 4 pt.
    explicit Fonts(double size) {
        base.setFamily(QStringLiteral("Sans Serif"));
        base.setStyleHint(QFont::SansSerif);
        // Unhinted outlines keep text widths in proportion at every resolution.
        base.setHintingPreference(QFont::PreferNoHinting);
        base.setPointSizeF(size);
        bold = base;
        bold.setBold(true);
        title = bold;
        title.setPointSizeF(size + 5);
        comments = base;
        comments.setPointSizeF(size + 1);
        comments.setItalic(true);
        footer = base;
        footer.setPointSizeF(std::max(4.0, size - 1));
    }
    QFont base, bold, title, comments, footer;
};

// Draws in points on whatever device the painter paints on; draws nothing while pages are only
// being laid out.
class ReportLayout::Canvas {
public:
    // With no painter, every drawing call returns at once: layout runs the same code as drawing
    // without drawing anything.
    Canvas() = default;
    // The scale from points to device dots is taken from the device's logical dpi: 96 / 72 ≈ 1.333
    // on a 96-dpi image.
    explicit Canvas(QPainter& painter)
        : p_(&painter),
          sx_(painter.device()->logicalDpiX() / 72.0),
          sy_(painter.device()->logicalDpiY() / 72.0) {}

    bool drawing() const { return p_ != nullptr; }
    QPainter& painter() const { return *p_; }
    QRectF device(const QRectF& r) const { return QRectF(r.x() * sx_, r.y() * sy_, r.width() * sx_, r.height() * sy_); }
    double sx() const { return sx_; }
    double sy() const { return sy_; }

    // One line, or the lines a text was broken into, each of that height (points).
    void text(const QRectF& rect, int flags, const QStringList& lines, const QFont& font, double lineHeight) const {
        if (!p_) return;
        p_->setFont(font);
        for (int i = 0; i < lines.size(); ++i) {
            // An empty line draws nothing but still takes its height, so the lines after it stay
            // in place.
            if (lines.at(i).isEmpty()) continue;
            const QRectF r = device(QRectF(rect.x(), rect.y() + i * lineHeight, rect.width(), lineHeight));
            // The lines were broken when measured; they are drawn as they are, without wrapping
            // again or clipping to the room.
            p_->drawText(r, flags | Qt::TextSingleLine | Qt::TextDontClip, lines.at(i));
        }
    }
    void number(const QRectF& rect, int flags, const QString& text, const QFont& font) const {
        if (!p_ || text.isEmpty()) return;
        // A value too wide for its room is drawn in a smaller size instead of being broken.
        p_->setFont(fontFitting(text, font, rect.width()));
        p_->drawText(device(rect), flags | Qt::TextSingleLine | Qt::TextDontClip, text);
    }
    void line(double x1, double y, double x2, double width) const {
        if (!p_) return;
        // The pen width is given in points and scaled by the vertical factor.
        p_->setPen(QPen(Qt::black, width * sy_));
        p_->drawLine(QPointF(x1 * sx_, y * sy_), QPointF(x2 * sx_, y * sy_));
    }
    void fill(const QRectF& rect, const QColor& colour) const {
        if (p_) p_->fillRect(device(rect), colour);
    }

private:
    QPainter* p_ = nullptr;
    double sx_ = 1, sy_ = 1;
};

// The layout keeps its own copy of the report (the rows are shared, not copied), so a report changed
// after it was shown cannot pull the pages already laid out from under it.
ReportLayout::ReportLayout(const std::shared_ptr<const Report>& report)
    : report_(std::make_shared<const Report>(*report)), t_(report_->reportTemplate()), fonts_(std::make_unique<Fonts>(t_.fontSize)) {
    const db::Recordset& records = report_->dataSource();
    // A closed recordset counts as no rows, which sends the first cursor straight to the report
    // footer.
    rows_ = records.isOpen() ? records.recordCount() : 0;
    page_ = QPageSize(pageSizeId(t_.pageSize)).size(QPageSize::Point);
    // Landscape swaps the page's width and height.
    if (t_.landscape) page_.transpose();
    title_ = titleOf();

    const QFontMetricsF base(fonts_->base, measuringDevice()), bold(fonts_->bold, measuringDevice());
    // A line's height is the font's height in points plus the padding above and below it, 3 points
    // in all.
    lineHeight_ = base.height() * kMeasureToPoints + 2 * kPadY;
    boldHeight_ = bold.height() * kMeasureToPoints + 2 * kPadY;
    // The footer's title is broken into as many lines as it needs in its three quarters of the width.
    footerHeight_ = textHeight(titleText(), fonts_->footer, footerTitleWidth()) + 4;

    // Column widths are shares of the printable width: shares of 1, 2 and 1 on a page 540 points
    // wide give 135, 270 and 135.
    double shares = 0;
    for (const Column& c : t_.columns) shares += c.width;
    const double width = page_.width() - 2 * t_.margin;
    for (const Column& c : t_.columns) {
        columnWidth_ << width * c.width / shares;
        // Every format other than Text counts as numeric: drawn on one line, shrunk when too wide.
        numeric_ << (t_.fields.at(c.field).format.kind != Format::Kind::Text);
    }
    // This runs after the widths are shared out and before the lefts are summed, since it changes
    // widths.
    giveAmountsTheirRoom(bold);
    double x = t_.margin;
    headingsHeight_ = boldHeight_;
    known_.resize(t_.columns.size());
    groupTexts_.resize(t_.groups.size());
    for (int i = 0; i < t_.columns.size(); ++i) {
        columnLeft_ << x;
        x += columnWidth_.at(i);
        // Wrapping columns are always measured; other text columns only when fitsUnmeasured says
        // they may not fit; numeric columns never.
        if (t_.columns.at(i).wrap) wrapColumns_ << i;
        if (!t_.columns.at(i).wrap && !numeric_.at(i)) unwrappedTexts_ << i;
        const QString& heading = t_.fields.at(t_.columns.at(i).field).heading;
        headingFonts_ << headingFont(heading, columnTextWidth(i));
        headingLines_ << textLines(heading, headingFonts_.last(), columnTextWidth(i));
        // The headings band is as tall as the tallest heading, padding included, and never less
        // than one bold line.
        headingsHeight_ = std::max(headingsHeight_, headingLines_.last().size() * lineHeightOf(headingFonts_.last()) + 2 * kPadY);
    }
    // A value of a column that does not wrap is measured only when its characters' widths, added up,
    // may not leave it room: kerning narrows a text, but a few per cent are left for what widens it.
    for (int ch = 0; ch < 256; ++ch) {
        const QChar c(ch);
        // Only the codes 0 to 255 are tabled; a character that does not print gets a huge width,
        // so any text holding one is measured.
        advances_[ch] = c.isPrint() ? base.horizontalAdvance(c) * kMeasureToPoints * 1.03 : 1e9;
    }
    headingsHeight_ += 2;  // the rule under the headings
    headerHeight_ = reportHeaderHeight();

    // The first page's start is found here, so layOutNextPage has a cursor to begin from.
    next_ = firstCursor();
}

ReportLayout::~ReportLayout() = default;

// An amount column is given the room that a nine-digit amount with cents takes in bold (its totals
// are bold), out of the columns that wrap, the widest first (comments before names), none below the
// widest word of its heading.
void ReportLayout::giveAmountsTheirRoom(const QFontMetricsF& bold) {
    // The room needed is the bold width of the sample amount, plus the padding on both sides and
    // one point.
    const double needed = bold.horizontalAdvance(QStringLiteral("999,999,999.99")) * kMeasureToPoints + 2 * kPadX + 1;
    const auto isAmount = [&](int i) { return t_.fields.at(t_.columns.at(i).field).format.kind == Format::Kind::Currency; };
    // A wrapping column can give width down to its floor: the narrower of its width and its widest
    // heading word with padding. -1 marks a column that gives nothing.
    QVector<double> floor(t_.columns.size(), -1.0);  // -1: gives nothing
    double short_ = 0, spared = 0;
    for (int i = 0; i < t_.columns.size(); ++i) {
        if (isAmount(i)) {
            short_ += std::max(0.0, needed - columnWidth_.at(i));
        } else if (t_.columns.at(i).wrap) {
            double widest = 0;
            for (const QString& word : t_.fields.at(t_.columns.at(i).field).heading.split(u' ', Qt::SkipEmptyParts)) {
                widest = std::max(widest, bold.horizontalAdvance(word) * kMeasureToPoints);
            }
            floor[i] = std::min(columnWidth_.at(i), widest + 2 * kPadX + 1);
            spared += columnWidth_.at(i) - floor.at(i);
        }
    }
    // Nothing changes when every amount already has its room or no wrapping column has width to
    // spare.
    if (short_ <= 0 || spared <= 0) return;
    const double taken = std::min(short_, spared);
    // The width the giving columns are cut down to: found by halving, as the widths are few.
    const auto given = [&](double level) {
        double sum = 0;
        for (int i = 0; i < t_.columns.size(); ++i) {
            if (floor.at(i) >= 0) sum += std::max(0.0, columnWidth_.at(i) - std::max(level, floor.at(i)));
        }
        return sum;
    };
    // The freed width falls as the level rises, so sixty halvings close in on the level where it
    // equals taken. For example, wrapping columns of 200 and 100 with floors of 50 and taken = 120
    // settle at 90: 110 + 10 points freed.
    double low = 0, high = page_.width();
    for (int step = 0; step < 60; ++step) {
        const double level = (low + high) / 2;
        (given(level) > taken ? low : high) = level;
    }
    for (int i = 0; i < t_.columns.size(); ++i) {
        // Each amount gets its shortfall times taken / short_: when 100 points are short and 60
        // spare, every amount column gets 60% of what it lacks.
        if (isAmount(i)) columnWidth_[i] += std::max(0.0, needed - columnWidth_.at(i)) * taken / short_;
        if (floor.at(i) >= 0) columnWidth_[i] = std::min(columnWidth_.at(i), std::max(high, floor.at(i)));
    }
}

double ReportLayout::columnTextWidth(int column) const { return columnWidth_.at(column) - 2 * kPadX; }

// The margins are zero: the layout draws its own margin inside the page.
QPageLayout ReportLayout::pageLayout() const {
    return QPageLayout(QPageSize(pageSizeId(t_.pageSize)), t_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

ReportLayout::Cursor ReportLayout::firstCursor() const {
    Cursor c;
    // No rows lead straight to the report footer; without groups the first band is a row,
    // otherwise the outermost group's header.
    c.stage = rows_ == 0 ? Stage::ReportFooter : (t_.groups.isEmpty() ? Stage::Detail : Stage::GroupHeader);
    // One accumulator for each group total, the groups in order, then the report totals;
    // totalsOffset gives where a level's run starts. Groups with 2 and 1 totals and 3 report
    // totals give offsets 0, 2 and 3 and six accumulators.
    c.totals.resize(totalsOffset(static_cast<int>(t_.groups.size())) + t_.totals.size());
    return c;
}

int ReportLayout::totalsOffset(int level) const {
    int offset = 0;
    for (int g = 0; g < level; ++g) offset += static_cast<int>(t_.groups.at(g).totals.size());
    return offset;
}

// next_.row is the row the page after the last laid-out one starts on.
qsizetype ReportLayout::rowsLaidOut() const { return complete_ ? rows_ : next_.row; }

void ReportLayout::layOutNextPage() {
    // The start is stored before runPage moves next_ on to where the following page begins.
    starts_ << next_;
    Canvas none;
    runPage(next_, static_cast<int>(starts_.size()) - 1, none);
    if (next_.stage == Stage::End) complete_ = true;
}

// Whole pages are laid out until the time has passed, so the last one may run past it; a limit of
// zero or less lays out nothing. The result says whether every page is found.
bool ReportLayout::layoutFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!complete_ && clock.elapsed() < milliseconds) layOutNextPage();
    return complete_;
}

void ReportLayout::layoutAll() {
    while (!complete_) layOutNextPage();
}

// Lays out pages until the asked-for one exists or the report ends; a page past the end, or a
// negative one, gives false.
bool ReportLayout::ensurePage(int page) {
    if (page < 0) return false;
    while (!complete_ && page >= pageCount()) layOutNextPage();
    return page < pageCount();
}

// One page's bands from the cursor on, as many as fit; the cursor is left where the next page starts.
void ReportLayout::runPage(Cursor& c, int page, Canvas& canvas) const {
    // Bands must end above the page footer, which sits inside the bottom margin's line.
    const double bottom = page_.height() - t_.margin - footerHeight_;
    double y = t_.margin;
    if (page == 0) {
        // Only the first page carries the report header.
        drawReportHeader(canvas);
        y += headerHeight_;
    }
    drawHeadings(canvas, y);
    y += headingsHeight_;
    // A group that runs on from the page before is named again at the top.
    const int open = page == 0 ? 0 : openLevels(c);
    for (int level = 0; level < open; ++level) {
        drawGroupHeader(canvas, level, c.row, y, true);
        y += groupHeaderHeight(level, c.row, true);
    }
    bool placed = false;
    while (c.stage != Stage::End) {
        const double height = bandHeight(c);
        double needed = height;
        // A group header is placed only when it, every deeper header and the first row fit
        // together; otherwise the page ends before the header.
        if (c.stage == Stage::GroupHeader) {  // a group heading never ends a page: it keeps its first row
            needed = rowHeight(c.row);
            for (int level = c.level; level < t_.groups.size(); ++level) needed += groupHeaderHeight(level, c.row, false);
        }
        // A band taller than a whole page is placed (and cut) rather than never placed.
        if (placed && y + needed > bottom) break;
        // Layout skips drawing but advances the cursor in exactly the same steps, so a page drawn
        // later ends where it did during layout.
        if (canvas.drawing()) {
            switch (c.stage) {
            case Stage::GroupHeader:
                drawGroupHeader(canvas, c.level, c.row, y, false);
                break;
            case Stage::Detail:
                drawRow(canvas, c.row, y, height);
                break;
            case Stage::GroupFooter:
                drawTotals(canvas, t_.groups.at(c.level).totals, c.totals.constData() + totalsOffset(c.level), y,
                           kGroupIndent * c.level);
                break;
            case Stage::ReportFooter:
                if (!t_.totals.isEmpty()) {
                    // The rule is drawn 2 points below the band's top and the totals 4 points
                    // below it, which the 4 added in bandHeight pays for.
                    canvas.line(t_.margin, y + 2, page_.width() - t_.margin, 0.75);
                    drawTotals(canvas, t_.totals, c.totals.constData() + totalsOffset(static_cast<int>(t_.groups.size())),
                               y + 4, 0);
                }
                break;
            case Stage::End:
                break;
            }
        }
        if (height > 0) placed = true;
        y += height;
        advance(c);
    }
    // Every page gets a footer with the title and the page number.
    drawPageFooter(canvas, page);
}

// A row is inside every group; a header at level L is inside the levels above it; a footer at L is
// still inside L.
int ReportLayout::openLevels(const Cursor& c) const {
    switch (c.stage) {
    case Stage::GroupHeader:
        return c.level;
    case Stage::Detail:
        return static_cast<int>(t_.groups.size());
    case Stage::GroupFooter:
        return c.level + 1;
    default:
        return 0;
    }
}

// Rows are asked for in order: the group values of the row after are kept for when it is the row.
int ReportLayout::changeLevel(qsizetype row, qsizetype next) const {
    const int levels = static_cast<int>(t_.groups.size());
    // When row is the row read last time its group texts are reused; otherwise, as when pages are
    // drawn out of order, they are read again.
    const bool kept = row == groupTextsRow_;
    int changed = levels;
    for (int level = 0; level < levels; ++level) {
        const int field = t_.groups.at(level).field;
        QString after = report_->text(next, field);
        // Only the first change is kept, but the text of next is still stored for every level.
        if (changed == levels && (kept ? groupTexts_.at(level) : report_->text(row, field)) != after) changed = level;
        groupTexts_[level] = std::move(after);
    }
    groupTextsRow_ = next;
    return changed;
}

void ReportLayout::advance(Cursor& c) const {
    const int levels = static_cast<int>(t_.groups.size());
    switch (c.stage) {
    case Stage::GroupHeader:
        // Headers open from the changed level inward; after the innermost one come the rows.
        if (c.level + 1 < levels) {
            ++c.level;
        } else {
            c.stage = Stage::Detail;
        }
        return;
    case Stage::Detail: {
        // The row is added into every total before the next band is chosen, so a footer shown next
        // includes it.
        accumulate(c, c.row);
        const qsizetype next = c.row + 1;
        // At the last row the change level is 0, so every group closes before the report footer.
        c.changeLevel = next < rows_ ? changeLevel(c.row, next) : 0;
        if (c.changeLevel < levels) {
            c.stage = Stage::GroupFooter;
            c.level = levels - 1;
        } else if (next < rows_) {
            c.row = next;
        } else {
            c.stage = Stage::ReportFooter;
        }
        return;
    }
    case Stage::GroupFooter: {
        const int offset = totalsOffset(c.level);
        for (int i = 0; i < t_.groups.at(c.level).totals.size(); ++i) c.totals[offset + i] = Accumulator();
        // Footers close from the innermost level out to the change level, each one's totals
        // cleared after it was drawn. With three levels and a change at 1, footers 2 and 1 are
        // shown, then headers 1 and 2 open for the next row.
        if (c.level > c.changeLevel) {
            --c.level;
        } else if (c.row + 1 < rows_) {
            ++c.row;
            c.stage = Stage::GroupHeader;
            c.level = c.changeLevel;
        } else {
            c.stage = Stage::ReportFooter;
        }
        return;
    }
    case Stage::ReportFooter:
        c.stage = Stage::End;
        return;
    case Stage::End:
        return;
    }
}

// The accumulator pointer walks in the same order as the totals were laid out by firstCursor:
// group totals by level, then the report totals.
void ReportLayout::accumulate(Cursor& c, qsizetype row) const {
    Accumulator* a = c.totals.data();
    auto add = [&](const Total& total) {
        Accumulator& into = *a++;
        // A total with no field counts every row.
        if (total.field < 0) {
            ++into.count;
            return;
        }
        const QVariant v = report_->value(row, total.field);
        // Blank values count neither in the count nor in the values, so an average is over the
        // non-blank values only.
        if (isBlank(v)) return;
        ++into.count;
        const Format& format = t_.fields.at(total.field).format;
        switch (total.function) {
        case Total::Function::Sum:
        case Total::Function::Average:
            if (format.kind == Format::Kind::Currency) {
                // Currency amounts are summed exactly; other numbers as doubles.
                into.exact += db::Currency::fromVariant(v);
            } else {
                into.sum += v.toDouble();
            }
            break;
        case Total::Function::Minimum:
            // An invalid least or most means no value has been seen yet.
            if (!into.least.isValid() || lessThan(format, v, into.least)) into.least = v;
            break;
        case Total::Function::Maximum:
            if (!into.most.isValid() || lessThan(format, into.most, v)) into.most = v;
            break;
        case Total::Function::Count:
            break;
        }
    };
    for (const Group& g : t_.groups) {
        for (const Total& total : g.totals) add(total);
    }
    for (const Total& total : t_.totals) add(total);
}

// Amounts, counts and dates take one line whatever they hold; texts take the lines they are broken
// into, decided once for each text of a column.
double ReportLayout::rowHeight(qsizetype row) const {
    // A row is at least one line tall, whatever its columns hold.
    double height = lineHeight_;
    for (int c : wrapColumns_) {
        const QString text = report_->text(row, t_.columns.at(c).field);
        if (!text.isEmpty()) height = std::max(height, measuredHeight(c, text));
    }
    for (int c : unwrappedTexts_) {
        const QString text = report_->text(row, t_.columns.at(c).field);
        if (!fitsUnmeasured(c, text)) height = std::max(height, measuredHeight(c, text));
    }
    return height;
}

// Sums the tabled widths, which overestimate slightly: "abc" fits when its three widths add up to
// the room or less. A character above 255 fails at once, and an empty text always fits.
bool ReportLayout::fitsUnmeasured(int column, const QString& text) const {
    const double room = columnTextWidth(column);
    double used = 0;
    for (const QChar ch : text) {
        if (ch.unicode() >= 256) return false;
        used += advances_[ch.unicode()];
        if (used > room) return false;
    }
    return true;
}

double ReportLayout::measuredHeight(int column, const QString& text) const {
    // With remember_ set, a text already measured for this column costs a lookup only.
    if (remember_) {
        const auto found = known_.at(column).constFind(text);
        if (found != known_.at(column).constEnd()) return found->height;
    }
    return measuredText(column, text).height;
}

ReportLayout::Measured ReportLayout::measuredText(int column, const QString& text) const {
    QHash<QString, Measured>& known = known_[column];
    if (remember_) {
        const auto found = known.constFind(text);
        if (found != known.constEnd()) return found.value();
    }
    ++measures_;
    Measured m;
    m.lines = breakLines(text, QFontMetricsF(fonts_->base, measuringDevice()), columnTextWidth(column));
    // The lines' text heights add up and the padding counts once: a line height of 14 with 3 lines
    // gives 3 × 11 + 3 = 36.
    m.height = m.lines.size() * (lineHeight_ - 2 * kPadY) + 2 * kPadY;
    if (remember_) {
        // When a column's table holds 4096 texts it is emptied whole before the new one goes in.
        if (known.size() >= kRememberedHeights) known.clear();
        known.insert(text, m);
    }
    return m;
}

QStringList ReportLayout::textLines(const QString& text, const QFont& font, double width) const {
    const QFontMetricsF metrics(font, measuringDevice());
    // A text that fits on one line and holds no newline is kept whole without breaking.
    if (metrics.horizontalAdvance(text) * kMeasureToPoints <= width && !text.contains(u'\n')) return {text};
    return breakLines(text, metrics, width);
}

double ReportLayout::lineHeightOf(const QFont& font) const {
    return QFontMetricsF(font, measuringDevice()).height() * kMeasureToPoints;
}

// The height a text takes broken into lines of that width, padding included.
double ReportLayout::textHeight(const QString& text, const QFont& font, double width) const {
    return textLines(text, font, width).size() * lineHeightOf(font) + 2 * kPadY;
}

QString ReportLayout::groupHeaderText(int level, qsizetype row, bool continued) const {
    const Group& g = t_.groups.at(level);
    QString text = report_->text(row, g.field);
    // A group headed "Region" with the value "East" reads "Region: East", and " (continued)" is
    // added on later pages.
    if (!g.heading.isEmpty()) text = g.heading + QStringLiteral(": ") + text;
    if (continued) text += QStringLiteral(" (continued)");
    return text;
}

double ReportLayout::groupHeaderHeight(int level, qsizetype row, bool continued) const {
    // Each level is indented further, so its text has less room.
    const double width = page_.width() - 2 * t_.margin - kGroupIndent * level - 2 * kPadX;
    // The gap is part of the band's height; drawGroupHeader leaves it above the band.
    return std::max(boldHeight_, textHeight(groupHeaderText(level, row, continued), fonts_->bold, width)) + kGroupGap;
}

// Where a total's label and value stand: the value in its field's column with the label to the left
// of it, or, for a total whose field is no column (or the first column), "label: value" in one room.
ReportLayout::TotalPlace ReportLayout::totalPlace(const Total& total, const QString& value, double indent) const {
    const double left = t_.margin + indent;
    int column = -1;
    for (int c = 0; c < t_.columns.size() && total.field >= 0; ++c) {
        if (t_.columns.at(c).field == total.field) column = c;
    }
    TotalPlace place;
    // The value goes in its own column only when that column is not the first and begins right of
    // the indent; otherwise label and value share one room across the page.
    if (column > 0 && columnLeft_.at(column) > left) {
        place.label = totalLabel(total);
        place.labelRoom = QRectF(left + kPadX, 0, columnLeft_.at(column) - left - 2 * kPadX, 0);
        place.value = value;
        place.valueRoom = QRectF(columnLeft_.at(column) + kPadX, 0, columnWidth_.at(column) - 2 * kPadX, 0);
        place.valueFlags = alignFlags(t_.columns.at(column).align);
    } else {
        place.label = totalLabel(total) + QStringLiteral(": ") + value;
        place.labelRoom = QRectF(left + kPadX, 0, page_.width() - t_.margin - left - 2 * kPadX, 0);
    }
    // The height follows from the label alone, since a value takes one line.
    place.height = textHeight(place.label, fonts_->bold, place.labelRoom.width());
    place.height = std::max(place.height, boldHeight_);
    return place;
}

double ReportLayout::totalsHeight(const QVector<Total>& totals, const Accumulator* values, double indent) const {
    double height = 0;
    for (int i = 0; i < totals.size(); ++i) height += totalPlace(totals.at(i), totalText(totals.at(i), values[i]), indent).height;
    return height;
}

double ReportLayout::bandHeight(const Cursor& c) const {
    switch (c.stage) {
    case Stage::GroupHeader:
        return groupHeaderHeight(c.level, c.row, false);
    case Stage::Detail:
        return rowHeight(c.row);
    case Stage::GroupFooter: {
        const QVector<Total>& totals = t_.groups.at(c.level).totals;
        // A group without totals takes no height.
        return totals.isEmpty() ? 0 : totalsHeight(totals, c.totals.constData() + totalsOffset(c.level), kGroupIndent * c.level) + kFooterGap;
    }
    case Stage::ReportFooter:
        return t_.totals.isEmpty()
                   ? 0
                   : totalsHeight(t_.totals, c.totals.constData() + totalsOffset(static_cast<int>(t_.groups.size())), 0) + 4;
    case Stage::End:
        break;
    }
    return 0;
}

QString ReportLayout::totalLabel(const Total& total) const {
    if (!total.label.isEmpty()) return total.label;
    switch (total.function) {
    case Total::Function::Sum:
        return QStringLiteral("Total");
    case Total::Function::Count:
        return QStringLiteral("Count");
    case Total::Function::Average:
        return QStringLiteral("Average");
    case Total::Function::Minimum:
        return QStringLiteral("Minimum");
    case Total::Function::Maximum:
        return QStringLiteral("Maximum");
    }
    return QString();
}

QString ReportLayout::totalText(const Total& total, const Accumulator& a) const {
    static const Format counting = [] {
        Format f;
        f.kind = Format::Kind::Integer;
        return f;
    }();
    // A count is written as a whole number whatever its field's format, so a count with no field
    // needs none.
    if (total.function == Total::Function::Count) return counting.write(a.count);
    const Format& format = t_.fields.at(total.field).format;
    const bool exact = format.kind == Format::Kind::Currency;
    switch (total.function) {
    case Total::Function::Sum:
        return exact ? format.write(a.exact.toString()) : format.write(a.sum);
    case Total::Function::Average: {
        // An average over no values is empty.
        if (a.count == 0) return QString();
        if (!exact) return format.write(a.sum / static_cast<double>(a.count));
        // A currency average is taken in whole units and rounded to the nearest one: 1000 units
        // over 3 rows give 333.
        const double units = static_cast<double>(a.exact.units()) / static_cast<double>(a.count);
        return format.write(db::Currency::fromUnits(std::llround(units)).toString());
    }
    case Total::Function::Minimum:
        return format.write(a.least);
    case Total::Function::Maximum:
        return format.write(a.most);
    case Total::Function::Count:
        break;
    }
    return QString();
}

void ReportLayout::drawTotals(Canvas& canvas, const QVector<Total>& totals, const Accumulator* values, double y,
                              double indent) const {
    if (!canvas.drawing()) return;
    for (int i = 0; i < totals.size(); ++i) {
        const TotalPlace place = totalPlace(totals.at(i), totalText(totals.at(i), values[i]), indent);
        const QRectF label = place.labelRoom.translated(0, y + kPadY);
        canvas.text(label, Qt::AlignLeft | Qt::AlignTop, textLines(place.label, fonts_->bold, label.width()), fonts_->bold,
                    lineHeightOf(fonts_->bold));
        // The value is null when the label holds it as well.
        if (!place.value.isNull()) {
            const QRectF value = place.valueRoom.translated(0, y + kPadY);
            // The value's room is one bold line high, so it is shrunk rather than wrapped.
            canvas.number(QRectF(value.x(), value.y(), value.width(), boldHeight_ - 2 * kPadY), place.valueFlags, place.value,
                          fonts_->bold);
        }
        y += place.height;
    }
}

void ReportLayout::drawGroupHeader(Canvas& canvas, int level, qsizetype row, double y, bool continued) const {
    if (!canvas.drawing()) return;
    const double left = t_.margin + kGroupIndent * level;
    const double height = groupHeaderHeight(level, row, continued) - kGroupGap;
    const QRectF band(left, y + kGroupGap, page_.width() - t_.margin - left, height);
    // Only top-level groups have their band shaded.
    if (level == 0) canvas.fill(band, QColor(0xe8, 0xee, 0xf4));
    const QRectF room = band.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    canvas.text(room, Qt::AlignLeft | Qt::AlignTop, textLines(groupHeaderText(level, row, continued), fonts_->bold, room.width()),
                fonts_->bold, lineHeightOf(fonts_->bold));
}

void ReportLayout::drawRow(Canvas& canvas, qsizetype row, double y, double height) const {
    if (!canvas.drawing()) return;
    for (int i = 0; i < t_.columns.size(); ++i) {
        const Column& c = t_.columns.at(i);
        const QString text = report_->text(row, c.field);
        if (text.isEmpty()) continue;
        const QRectF room(columnLeft_.at(i) + kPadX, y + kPadY, columnTextWidth(i), height - 2 * kPadY);
        if (numeric_.at(i)) {
            canvas.number(room, alignFlags(c.align), text, fonts_->base);
        } else {
            const QStringList lines = !c.wrap && fitsUnmeasured(i, text) ? QStringList{text} : measuredText(i, text).lines;
            canvas.text(room, alignFlags(c.align), lines, fonts_->base, lineHeight_ - 2 * kPadY);
        }
    }
}

// A heading breaks between its words only: one word wider than its column makes the whole heading
// smaller, so that the word is printed whole, as an amount wider than its column is.
QFont ReportLayout::headingFont(const QString& heading, double width) const {
    // The widest word is found at the bold size; fontFitting then shrinks the whole heading until
    // that word fits.
    const QFontMetricsF metrics(fonts_->bold, measuringDevice());
    QString widest;
    double most = 0;
    for (const QString& word : heading.split(u' ', Qt::SkipEmptyParts)) {
        const double wide = metrics.horizontalAdvance(word);
        if (wide > most) {
            most = wide;
            widest = word;
        }
    }
    return fontFitting(widest, fonts_->bold, width);
}

void ReportLayout::drawHeadings(Canvas& canvas, double y) const {
    if (!canvas.drawing()) return;
    for (int i = 0; i < t_.columns.size(); ++i) {
        canvas.text(QRectF(columnLeft_.at(i) + kPadX, y + kPadY, columnTextWidth(i), headingsHeight_ - 2 * kPadY),
                    alignFlags(t_.columns.at(i).align), headingLines_.at(i), headingFonts_.at(i),
                    lineHeightOf(headingFonts_.at(i)));
    }
    // The rule lies 1 point above the bottom of the headings band, inside the 2 points added for
    // it.
    canvas.line(t_.margin, y + headingsHeight_ - 1, page_.width() - t_.margin, 0.75);
}

// The title takes three quarters of the footer's width; the page number is aligned right in the
// full width.
double ReportLayout::footerTitleWidth() const { return (page_.width() - 2 * t_.margin) * 0.75; }

// A title that names its field's value as the first row holds it says what every row holds only
// where the template has a title for several: then it names the value only when no row differs.
QString ReportLayout::titleOf() const {
    // Without a title field it is the template's title. Without a title for several, the title is
    // followed by the first row's value. With one, no rows or any row that differs gives that
    // title; otherwise "Invoice " with every row holding "A17" gives "Invoice A17".
    if (t_.titleField < 0) return t_.title;
    const QString first = rows_ > 0 ? report_->text(0, t_.titleField) : QString();
    if (!t_.titleForSeveral) return t_.title + first;
    if (rows_ == 0) return *t_.titleForSeveral;
    for (qsizetype row = 1; row < rows_; ++row) {
        if (report_->text(row, t_.titleField) != first) return *t_.titleForSeveral;
    }
    return t_.title + first;
}

namespace {

// The title, the report comments and the header fields, as a text document laid out for a device.
// Every text goes in as plain text: nothing from the data is read as markup.
std::unique_ptr<QTextDocument> headerDocument(QPaintDevice* device, double widthPixels, const QFont& base,
                                              const QFont& title, const QFont& comments, const QString& titleText,
                                              const QString& commentsText, const QStringList& lines) {
    auto doc = std::make_unique<QTextDocument>();
    // Sizes are laid out for this device's dpi, so the same header is measured in measuring dots
    // and drawn in a painter's dots.
    doc->documentLayout()->setPaintDevice(device);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(base);
    doc->setTextWidth(widthPixels);
    QTextCursor cursor(doc.get());
    QTextCharFormat format;
    format.setFont(title);
    cursor.insertText(titleText, format);
    if (!commentsText.isEmpty()) {
        cursor.insertBlock();
        format.setFont(comments);
        cursor.insertText(commentsText, format);
    }
    format.setFont(base);
    for (const QString& line : lines) {
        cursor.insertBlock();
        cursor.insertText(line, format);
    }
    return doc;
}

}  // namespace

double ReportLayout::reportHeaderHeight() const {
    QStringList lines;
    // Each header field counts as one empty line toward the height.
    for (int i = 0; i < t_.headerFields.size(); ++i) lines << QString();
    const double width = (page_.width() - 2 * t_.margin) / kMeasureToPoints;
    const auto doc = headerDocument(measuringDevice(), width, fonts_->base, fonts_->title, fonts_->comments,
                                    titleText().isEmpty() ? QStringLiteral(" ") : titleText(),
                                    report_->reportComments(), lines);
    // The document's height, in measuring dots, is turned into points, and the gap below the
    // header is added.
    return doc->size().height() * kMeasureToPoints + kHeaderGap;
}

void ReportLayout::drawReportHeader(Canvas& canvas) const {
    if (!canvas.drawing()) return;
    QStringList lines;
    for (int field : t_.headerFields) {
        const QString value = rows_ > 0 ? report_->text(0, field) : QString();
        lines << t_.fields.at(field).heading + QStringLiteral(": ") + value;
    }
    QPainter& p = canvas.painter();
    const auto doc = headerDocument(p.device(), (page_.width() - 2 * t_.margin) * canvas.sx(), fonts_->base,
                                    fonts_->title, fonts_->comments, titleText(), report_->reportComments(), lines);
    p.save();
    p.translate(t_.margin * canvas.sx(), t_.margin * canvas.sy());
    // Drawing is clipped to the header's measured height, in device dots.
    doc->drawContents(&p, QRectF(0, 0, doc->textWidth(), (headerHeight_ - kHeaderGap) * canvas.sy()));
    p.restore();
}

void ReportLayout::drawPageFooter(Canvas& canvas, int page) const {
    if (!canvas.drawing()) return;
    // The footer text starts 4 points below the top of the footer band, with its rule 2 points
    // above that.
    const double top = page_.height() - t_.margin - footerHeight_ + 4;
    const double width = page_.width() - 2 * t_.margin;
    canvas.line(t_.margin, top - 2, page_.width() - t_.margin, 0.5);
    const QRectF room(t_.margin, top, width, footerHeight_ - 4);
    canvas.text(QRectF(room.x(), room.y(), footerTitleWidth(), room.height()), Qt::AlignLeft | Qt::AlignTop,
                textLines(titleText(), fonts_->footer, footerTitleWidth()), fonts_->footer, lineHeightOf(fonts_->footer));
    canvas.text(room, Qt::AlignRight | Qt::AlignTop, {QStringLiteral("Page %1").arg(page + 1)}, fonts_->footer,
                lineHeightOf(fonts_->footer));
}

void ReportLayout::drawPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pageCount()) return;
    // The stored start is copied, so drawing never moves the layout's own cursors.
    Cursor cursor = starts_.at(page);
    Canvas canvas(painter);
    painter.save();
    painter.setPen(Qt::black);
    runPage(cursor, page, canvas);
    painter.restore();
}

QString ReportLayout::pageText(int page) {
    if (!ensurePage(page)) return QString();
    // Pieces are collected on a page-sized device at 96 dpi, then put in reading order.
    TextCollector device(page_, 96);
    QPainter painter(&device);
    drawPage(painter, page);
    painter.end();
    return readingOrder(device.pieces());
}

QImage ReportLayout::renderPage(int page, int dpi) {
    if (!ensurePage(page)) return QImage();
    const int dotsPerMeter = qRound(dpi / 0.0254);
    // The image size is rounded up to whole dots: a Letter page at 150 dpi is 1275 × 1650.
    QImage image(qCeil(page_.width() * dpi / 72.0), qCeil(page_.height() * dpi / 72.0), QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawPage(painter, page);
    return image;
}

// A from below 0 starts at the first page, and a negative to prints through the last one. Printing
// stops at the first page that does not exist. Returns the count of pages drawn, or -1 when the
// painter cannot begin or end.
int ReportLayout::print(QPagedPaintDevice& device, int from, int to) {
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    int drawn = 0;
    for (int page = std::max(0, from); to < 0 || page <= to; ++page) {
        if (!ensurePage(page)) break;
        // The device opens its first page when painting begins, so a new page is asked for only
        // between pages.
        if (drawn > 0) device.newPage();
        drawPage(painter, page);
        ++drawn;
    }
    // A printer's job is handed over here.
    if (!painter.end()) return -1;
    return drawn;
}

bool ReportLayout::exportPdf(const QString& path, QString* error) {
    QFile file(path);
    // The file is opened here so that a failure to open is reported with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error) *error = QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString());
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(titleText());
    writer.setCreator(QCoreApplication::applicationName());
    const int drawn = print(writer);
    file.close();
    // Either the printing failed or the file reports an error after it was written and closed.
    if (drawn < 0 || file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("The file %1 cannot be written.").arg(path);
        return false;
    }
    return true;
}

}  // namespace vantrel::report
