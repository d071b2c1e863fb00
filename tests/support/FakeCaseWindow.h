#pragma once

#include <QMap>
#include <QPair>
#include <QStringList>

#include "console/data/CaseState.h"
#include "console/data/CaseWindowState.h"

namespace vantrel::test {

// Stands for the case window in data tests: the case it works on (what the services are given),
// plain fields, and label arrays of the sizes the window has, all captions "" until set. It is the
// case window the services see while it lives.
class FakeCaseWindow : public data::CaseWindowState, public data::CaseState {
public:
    FakeCaseWindow() {
        const QMap<QString, int> sizes = {{"lblApplicant", 17}, {"lblBenefit", 6}, {"lblContacts", 4}, {"lblResponse", 15}};
        for (auto it = sizes.begin(); it != sizes.end(); ++it) {
            for (int i = 0; i < it.value(); ++i) labels.insert({it.key(), i}, QString());
        }
    }

    bool primary = true;
    QString statusText;
    bool click = true;
    QStringList statusTextsSet;  // every text given to cboStatus, in order
    QMap<QPair<QString, int>, QString> labels;

    bool optPrimary() const override { return primary; }
    QString cboStatusText() const override { return statusText; }
    void setCboStatusText(const QString& text) override {
        statusText = text;
        statusTextsSet << text;
    }
    void setMblnClick(bool value) override { click = value; }
    bool hasLabel(const QString& array, int index) const override { return labels.contains({array, index}); }
    QString labelCaption(const QString& array, int index) const override { return labels.value({array, index}); }
    void setLabelCaption(const QString& array, int index, const QString& caption) override {
        labels[{array, index}] = caption;
    }

private:
    // Last, so the fake is no longer the case window before its fields go.
    data::ScopedCaseWindow registration_{*this};
};

}  // namespace vantrel::test
