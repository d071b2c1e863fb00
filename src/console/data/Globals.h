#pragma once

#include <QString>

namespace vantrel::data {

// A new GUID as 32 upper-case hexadecimal digits; "00000000" when none can be made.
QString GenerateGUID();
// Width - Length zeros.
QString ZeroPad(int width, int length);

}  // namespace vantrel::data
