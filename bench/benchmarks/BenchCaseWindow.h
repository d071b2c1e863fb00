#pragma once

#include "console/data/CaseRecords.h"

namespace vantrel::bench {

// The case window's status combo as the submission is handed it, without a window.
class BenchCaseWindow : public data::StatusCombo {
public:
    QString statusText = QStringLiteral("Open");

    void setCboStatusText(const QString& text) override { statusText = text; }
    void setMblnClick(bool) override {}
};

}  // namespace vantrel::bench
