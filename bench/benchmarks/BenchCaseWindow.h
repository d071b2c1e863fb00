#pragma once

#include "console/data/CaseWindowState.h"

namespace vantrel::bench {

// The case window's widgets as the data services see them, without a window.
class BenchCaseWindow : public data::CaseWindowState {
public:
    BenchCaseWindow() : registered_(*this) {}

    QString statusText = QStringLiteral("Open");

    bool optPrimary() const override { return true; }
    QString cboStatusText() const override { return statusText; }
    void setCboStatusText(const QString& text) override { statusText = text; }
    void setMblnClick(bool) override {}
    bool hasLabel(const QString&, int) const override { return false; }
    QString labelCaption(const QString&, int) const override { return QString(); }
    void setLabelCaption(const QString&, int, const QString&) override {}

private:
    // Registered while it lives; the one registered before comes back after it.
    data::ScopedCaseWindow registered_;
};

}  // namespace vantrel::bench
