#pragma once

#include <QTabWidget>

namespace vantrel::cases {

// A tab control whose pages cover the whole control, its tab strip included, so that a control on
// a tab is placed relative to the tab control itself and the strip takes the top of each page.
class TabControl : public QTabWidget {
public:
    explicit TabControl(QWidget* parent = nullptr);

    // The height of the tab strip, in twips: the pages' controls start below it.
    int stripHeight() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void tabInserted(int index) override;

private:
    void coverWithPages();
};

}  // namespace vantrel::cases
