#pragma once

#include "console/data/CaseWindowState.h"

namespace vantrel::bench {

// The case window's state as the data services see it, without a window.
class BenchCaseWindow : public data::CaseWindowState {
public:
    BenchCaseWindow() : registered_(*this) {}

    QString caseId;
    qint64 applicantId = 0;
    QString statusText = QStringLiteral("Open");

    QString plngCaseID() const override { return caseId; }
    void setPlngCaseID(const QString& id) override { caseId = id; }
    qint64 mlngApplicantID() const override { return applicantId; }
    void setMlngApplicantID(qint64 id) override { applicantId = id; }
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
