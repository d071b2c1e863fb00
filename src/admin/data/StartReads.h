#pragma once

#include <QString>
#include <QVariantList>

#include "platform/db/Recordset.h"

namespace vantrel::admin::data {

// While one lives, the settings window is starting: the lists and settings its tabs read travel to
// the server together when it begins, and the program's reads outside a transaction are answered
// from what was read by the same statement with the same values. A write of the program forgets
// all of it, so that a read after it finds what was written. Settings are looked up in the whole
// ConfigInfo table, read once.
class StartReads {
public:
    StartReads();
    ~StartReads();
    StartReads(const StartReads&) = delete;
    StartReads& operator=(const StartReads&) = delete;
};

bool Starting();
// Every read answered from the start's reads is forgotten; the program calls it before each write.
void ForgetStartReads();

}  // namespace vantrel::admin::data
