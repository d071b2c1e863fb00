#pragma once

#include <QWidget>

namespace vantrel::cases {

// The case window. One instance for the life of the program; closing it brings the main menu back.
class CaseMgt : public QWidget {
    Q_OBJECT
public:
    static CaseMgt& instance();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CaseMgt();
};

}  // namespace vantrel::cases
