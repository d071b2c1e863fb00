#include "console/cases/controls/CurrencyBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QValidator>

#include "platform/access/FocusChange.h"

namespace vantrel::cases {

namespace {

// The box's own sign, and blanks. Commas stay: where they stand decides whether they are separators.
QString stripped(const QString& text, int* cursor = nullptr) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('$') || ch.isSpace()) {
            if (cursor && i < *cursor) --*cursor;
            continue;
        }
        out.append(ch);
    }
    return out;
}

bool isDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

// Every comma of the whole part follows a digit and is followed by exactly three digits up to the
// next comma or the point ("1,250,000.50", "1250,000"); a comma standing anywhere else is no
// separator, and taking the text without it would read another amount ("250000,50").
bool commasSeparateThousands(const QString& plain) {
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point >= 0 && plain.indexOf(QLatin1Char(','), point) >= 0) return false;
    const qsizetype end = point < 0 ? plain.size() : point;
    for (qsizetype i = plain.indexOf(QLatin1Char(',')); i >= 0 && i < end; i = plain.indexOf(QLatin1Char(','), i + 1)) {
        if (i == 0 || !isDigit(plain.at(i - 1))) return false;
        qsizetype next = i + 1;
        while (next < end && isDigit(plain.at(next))) ++next;
        if (next - i - 1 != 3 || (next < end && plain.at(next) != QLatin1Char(','))) return false;
    }
    return true;
}

// A text that would be an amount but for where its commas stand.
bool misplacedComma(const QString& plain) {
    if (commasSeparateThousands(plain)) return false;
    QString bare = plain;
    bare.remove(QLatin1Char(','));
    return bare.isEmpty() || bare == QLatin1String("-") || db::Currency::parse(bare).has_value();
}

// The plain number the user edits; zero as "", so typing starts afresh.
QString editText(const db::Currency& amount) {
    if (amount.units() == 0) return {};
    const QString plain = amount.toPlainString();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0) return plain;
    return plain.size() - point - 1 < 2 ? plain + QLatin1Char('0') : plain;
}

}  // namespace

// While the user edits: strips the sign and blanks and refuses what is no amount (letters, a
// second point, more than four decimals). A comma typed where no separator stands is kept as typed,
// so the amount is refused where it is read, never taken without it; text arriving whole with one
// is refused whole. Text shown in the box's own form is left alone.
class AmountValidator : public QValidator {
public:
    explicit AmountValidator(CurrencyBox* box) : QValidator(box), box_(box) {}

    State validate(QString& input, int& pos) const override {
        if (!box_->editing_) return Acceptable;
        input = stripped(input, &pos);
        if (input.isEmpty()) return Acceptable;
        static const QStringList partial = {QStringLiteral("-"), QStringLiteral("."), QStringLiteral("-.")};
        if (partial.contains(input)) return Intermediate;
        const qsizetype point = input.indexOf(QLatin1Char('.'));
        if (point >= 0 && input.size() - point - 1 > 4) return Invalid;
        if (input.startsWith(QLatin1Char('+'))) return Invalid;
        if (misplacedComma(input)) return box_->typing_ ? Intermediate : Invalid;
        return CurrencyBox::ReadAmountOf(input) ? Acceptable : Invalid;
    }

private:
    CurrencyBox* box_;
};

CurrencyBox::CurrencyBox(QWidget* parent) : QLineEdit(parent) {
    setValidator(new AmountValidator(this));
    // Text dropped on a box that is not being edited would bypass the stripping.
    setAcceptDrops(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showText(FormatAmount(value_));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!showing_) takeText(text);
    });
}

void CurrencyBox::setValue(const db::Currency& amount) {
    const bool changed = amount != value_;
    value_ = amount;
    showText(editing_ ? editText(value_) : FormatAmount(value_));
    if (changed) emit valueChanged(value_);
}

QString CurrencyBox::FormatAmount(const db::Currency& amount) {
    const QString plain = amount.toString();  // "-1234.5000"
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString whole = plain.mid(negative ? 1 : 0, point - (negative ? 1 : 0));
    QString decimals = plain.mid(point + 1);
    while (decimals.size() > 2 && decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped.append(QLatin1Char(','));
        grouped.append(whole.at(i));
    }
    return QStringLiteral("%1$%2.%3").arg(negative ? QStringLiteral("-") : QString(), grouped, decimals);
}

std::optional<db::Currency> CurrencyBox::ReadAmount(const QString& text) {
    const QString plain = stripped(text);
    if (plain.isEmpty()) return db::Currency();
    return ReadAmountOf(plain);
}

std::optional<db::Currency> CurrencyBox::ReadAmountOf(const QString& plain) {
    if (!commasSeparateThousands(plain)) return std::nullopt;
    return db::Currency::parse(plain);
}

bool CurrencyBox::holdsMisplacedComma() const { return misplacedComma(stripped(text())); }

void CurrencyBox::keyPressEvent(QKeyEvent* event) {
    // Keys can reach the box before its focus-in (a window not yet activated): edit the plain number
    // all the same, never the shown form.
    if (!editing_) beginEditing();
    typing_ = !event->matches(QKeySequence::Paste);
    QLineEdit::keyPressEvent(event);
    typing_ = false;
}

void CurrencyBox::focusInEvent(QFocusEvent* event) {
    // A click places the cursor in the plain number. From the keyboard the number is shown once the
    // focus is announced, so a screen reader speaks the box by its name.
    if (event->reason() == Qt::MouseFocusReason && !editing_) beginEditing();
    QLineEdit::focusInEvent(event);
    if (!editing_) access::ChangeAfterFocus(this, event->reason(), [this] {
        if (!editing_) beginEditing();
    });
}

void CurrencyBox::beginEditing() {
    editing_ = true;
    if (!holdsMisplacedComma()) showText(editText(value_));
}

void CurrencyBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the box's own menu) takes the focus only for a moment: the user is still editing.
    if (event->reason() == Qt::PopupFocusReason) return;
    editing_ = false;
    // What was typed stays in sight until it is mended: it is no amount.
    if (!holdsMisplacedComma()) showText(FormatAmount(value_));
}

void CurrencyBox::showText(const QString& text) {
    showing_ = true;
    setText(text);
    showing_ = false;
}

void CurrencyBox::takeText(const QString& text) {
    const db::Currency amount = ReadAmount(text).value_or(db::Currency());
    if (amount == value_) return;
    value_ = amount;
    emit valueChanged(value_);
}

}  // namespace vantrel::cases
