#pragma once

#include <QLineEdit>
#include <optional>

#include "platform/db/Currency.h"

namespace vantrel::cases {

// A box for an amount of money. Left alone it shows the amount in the US form ("$1,500,000.00",
// "$0.00" for zero) whatever the machine's locale; while the user edits it holds the plain number
// ("1500000", "" for zero), and its own sign and blanks are stripped from what is typed or pasted,
// so the amount read back is exactly the one entered. A comma is taken only as a thousands
// separator; one typed anywhere else stays as typed and makes the text no amount.
class CurrencyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyBox(QWidget* parent = nullptr);

    // The amount shown: exact; "" gives 0, as does a text that is no amount (set by code, or typed
    // with a misplaced comma: ReadAmount of the text refuses it).
    db::Currency value() const { return value_; }
    void setValue(const db::Currency& amount);

    // "$1,234.50", "-$0.25"; cents always, further decimals only when the amount has them.
    static QString FormatAmount(const db::Currency& amount);
    // The amount of a text in the box's form or plain ("$1,500.00", "1500", " 1,500 "); "" is 0;
    // nullopt for a text that is no amount, a comma that separates no thousands included ("1,25").
    static std::optional<db::Currency> ReadAmount(const QString& text);

signals:
    // The amount changed (typed, pasted or set); showing it in the other form is no change.
    void valueChanged(const db::Currency& amount);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class AmountValidator;
    void beginEditing();
    void showText(const QString& text);
    void takeText(const QString& text);
    bool holdsMisplacedComma() const;
    static std::optional<db::Currency> ReadAmountOf(const QString& plain);

    db::Currency value_;
    bool editing_ = false;
    bool showing_ = false;
    // A key is being typed (not a paste): a misplaced comma it makes is kept as typed.
    bool typing_ = false;
};

}  // namespace vantrel::cases
