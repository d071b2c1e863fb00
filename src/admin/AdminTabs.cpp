#include "admin/AdminTab.h"

namespace vantrel::admin {

// One line a tab class, in any order: the load order and the guard come from the window's tables.
QVector<TabFactory> RegisteredTabs() {
    return {
    };
}

}  // namespace vantrel::admin
