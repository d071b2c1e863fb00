#include "console/cases/controls/CurrencyBox.h"

namespace vantrel::cases {

CurrencyBox::CurrencyBox(QWidget* parent) : QLineEdit(parent) {}

db::Currency CurrencyBox::value() const { return db::Currency(); }

void CurrencyBox::setValue(const db::Currency& amount) { (void)amount; }

}  // namespace vantrel::cases
