#pragma once

namespace vantrel::access {

// Gives every line edit's text to assistive technology as one run of attributes. Qt's own
// line edit answers each offset with an empty run (start and end at the offset), from which a
// screen reader cuts the box's text into runs and drops its last character: "50000" for 500000,
// nothing at all for a one-digit page number.
void UseWholeTextRuns();

}  // namespace vantrel::access
