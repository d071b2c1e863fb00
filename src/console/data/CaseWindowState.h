#pragma once

#include <QString>

#include "platform/core/ScopedInstall.h"

namespace vantrel::data {

// What the data services read and set of the case window's widgets: the "Primary" box, the status
// combo, the flag that makes the combo ignore its next click, and the caption label arrays. The case
// they work on is not among them: each service is given it. The case window implements it; tests
// fake it.
class CaseWindowState {
public:
    virtual ~CaseWindowState() = default;

    // optPrimary's value is 1.
    virtual bool optPrimary() const = 0;
    // The text cboStatus shows, and setting it (which runs the combo's rules as a user's choice would).
    virtual QString cboStatusText() const = 0;
    virtual void setCboStatusText(const QString& text) = 0;
    virtual void setMblnClick(bool value) = 0;
    // An element of one of the label arrays ("lblApplicant", ...): false when the array has no such
    // element.
    virtual bool hasLabel(const QString& array, int index) const = 0;
    virtual QString labelCaption(const QString& array, int index) const = 0;
    virtual void setLabelCaption(const QString& array, int index, const QString& caption) = 0;
};

// The case window the services work for (nullptr: none). Returns the one registered before.
CaseWindowState* SetCaseWindow(CaseWindowState* window);
CaseWindowState& CaseWindow();

// Registers a case window for the life of a scope, then gives back the one registered before: the
// window holds one while it is loaded, and so does a test's fake.
using ScopedCaseWindow = ScopedInstall<CaseWindowState, &SetCaseWindow>;

}  // namespace vantrel::data
