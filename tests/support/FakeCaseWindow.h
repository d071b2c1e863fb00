#pragma once

#include <QMap>
#include <QPair>
#include <QStringList>

#include "console/data/CaseRecords.h"
#include "console/data/CaseState.h"
#include "console/data/ReferenceLists.h"

namespace vantrel::test {

// Stands for the case window in data tests: the case it works on, its status combo and label arrays
// of the sizes the window has (all captions "" until set), each handed to the services as the window
// hands its own.
class FakeCaseWindow : public data::StatusCombo, public data::CaptionLabels, public data::CaseState {
public:
    FakeCaseWindow() {
        const QMap<QString, int> sizes = {{"lblApplicant", 17}, {"lblBenefit", 6}, {"lblContacts", 4}, {"lblResponse", 15}};
        for (auto it = sizes.begin(); it != sizes.end(); ++it) {
            for (int i = 0; i < it.value(); ++i) labels.insert({it.key(), i}, QString());
        }
    }

    QString statusText;
    bool click = true;
    QStringList statusTextsSet;  // every text given to cboStatus, in order
    QMap<QPair<QString, int>, QString> labels;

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
};

}  // namespace vantrel::test
