#pragma once

#include <QLineEdit>

#include "platform/db/Currency.h"

namespace vantrel::cases {

// A box for an amount of money: shows "$0.00" style text and gives the amount as fixed point.
class CurrencyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyBox(QWidget* parent = nullptr);

    db::Currency value() const;
    void setValue(const db::Currency& amount);
};

}  // namespace vantrel::cases
