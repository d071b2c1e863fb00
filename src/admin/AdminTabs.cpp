#include "admin/AdminTab.h"
#include "admin/ExtranetsTab.h"
#include "admin/ReinsurerContactsTab.h"
#include "admin/ReinsurersTab.h"

namespace vantrel::admin {

// One line a tab class, in any order: the load order and the guard come from the window's tables.
QVector<TabFactory> RegisteredTabs() {
    return {
        MakeTab<ReinsurersTab>(),
        MakeTab<ExtranetsTab>(),
        MakeTab<ReinsurerContactsTab>(),
    };
}

}  // namespace vantrel::admin
