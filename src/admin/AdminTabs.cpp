#include "admin/AdminTab.h"
#include "admin/ExtranetsTab.h"
#include "admin/ReinsurerContactsTab.h"
#include "admin/ReinsurersTab.h"
#include "admin/CaptionEditorTab.h"
#include "admin/CoverLetterTab.h"
#include "admin/DatabaseTab.h"
#include "admin/ProxySettingsTab.h"
#include "admin/ResponseServiceTab.h"
#include "admin/SenderServiceTab.h"
#include "admin/CedingCompanyTab.h"
#include "admin/PlansTab.h"
#include "admin/UsersTab.h"

namespace vantrel::admin {

// One line a tab class, in any order: the load order and the guard come from the window's tables.
QVector<TabFactory> RegisteredTabs() {
    return {
        MakeTab<ReinsurersTab>(),
        MakeTab<ExtranetsTab>(),
        MakeTab<ReinsurerContactsTab>(),
        MakeTab<DatabaseTab>(),
        MakeTab<SenderServiceTab>(),
        MakeTab<ResponseServiceTab>(),
        MakeTab<CaptionEditorTab>(),
        MakeTab<ProxySettingsTab>(),
        MakeTab<CoverLetterTab>(),
        MakeTab<CedingCompanyTab>(),
        MakeTab<UsersTab>(),
        MakeTab<PlansTab>(),
    };
}

}  // namespace vantrel::admin
