#pragma once

#include <QComboBox>

namespace vantrel::access {

// A combo box that a screen reader calls by its caption (the accessible name, or its label's
// buddy text): Qt on Linux gives a combo box's current value as its name, so every list read
// as what it shows. The value is still read as the value.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
};

}  // namespace vantrel::access
