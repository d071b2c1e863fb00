#include "admin/AdminTab.h"
#include "admin/CedingCompanyTab.h"
#include "admin/PlansTab.h"
#include "admin/UsersTab.h"

namespace vantrel::admin {

// One line a tab class, in any order: the load order and the guard come from the window's tables.
QVector<TabFactory> RegisteredTabs() {
    return {
        MakeTab<CedingCompanyTab>(),
        MakeTab<UsersTab>(),
        MakeTab<PlansTab>(),
    };
}

}  // namespace vantrel::admin
