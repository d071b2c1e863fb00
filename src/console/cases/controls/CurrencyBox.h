#pragma once

#include <QLineEdit>
#include <optional>

#include "platform/db/Currency.h"

namespace vantrel::cases {

// A box for an amount of money. Left alone it shows the amount in the US form ("$1,500,000.00",
// "$0.00" for zero) whatever the machine's locale; while the user edits it holds the plain number
// ("1500000", "" for zero), and its own sign and separators are stripped from what is typed or
// pasted, so the amount read back is exactly the one entered.
class CurrencyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyBox(QWidget* parent = nullptr);

    // The amount shown: exact; "" gives 0, as does a text set by code that is no amount.
    db::Currency value() const { return value_; }
    void setValue(const db::Currency& amount);

    // "$1,234.50", "-$0.25"; cents always, further decimals only when the amount has them.
    static QString FormatAmount(const db::Currency& amount);
    // The amount of a text in the box's form or plain ("$1,500.00", "1500", " 1,500 "); "" is 0;
    // nullopt for a text that is no amount.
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

    db::Currency value_;
    bool editing_ = false;
    bool showing_ = false;
};

}  // namespace vantrel::cases
