#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/TabArea.h"
#include "console/cases/TabControl.h"
#include "shared/Geometry.h"

// The case window's layout: the menu bar, the client area, the tab control and the logos; the tab
// shown lays itself out in the room left to it.

namespace vantrel::cases {

using namespace twips;

namespace {

// The large logo shows from this left edge on.
constexpr int kLargeLogoLeft = 8325;

}  // namespace

void CaseMgt::Form_Resize() {
    if (isMinimized()) return;
    int widthPx = width();
    int heightPx = height();
    if (!isMaximized() && !isFullScreen()) {
        const int minWidth = shared::Twips(kMinWidth);
        const int minHeight = shared::Twips(kMinHeight);
        if (widthPx < minWidth || heightPx < minHeight) {
            widthPx = std::max(widthPx, minWidth);
            heightPx = std::max(heightPx, minHeight);
            resize(widthPx, heightPx);
        }
    }
    const int W = tw(widthPx);
    const int H = tw(heightPx);
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, widthPx, menuHeight);
    client_->setGeometry(0, menuHeight, widthPx, std::max(0, heightPx - menuHeight));

    setWidth(CaseTabs, W - 270);
    // The form's height counted its title bar: the tab control ends inside the client area below
    // the menu bar, or the window grown to hold it would lay it out taller again.
    setHeight(CaseTabs, std::min(H - 1815, tw(std::max(0, heightPx - menuHeight)) - topOf(CaseTabs)));
    const int TW = widthOf(CaseTabs);
    const int TH = heightOf(CaseTabs);

    setLeft(imgVantrelLogo, W - widthOf(imgVantrelLogo) - 480);
    setLeft(imgVantrelLogo2, W - widthOf(imgVantrelLogo2) - 480);
    if (!cboAutoVantrel->isHidden()) {
        const bool large = W - widthOf(imgVantrelLogo) - 480 >= kLargeLogoLeft;
        imgVantrelLogo->setVisible(large);
        imgVantrelLogo2->setVisible(!large);
    }

    const TabArea area{W, H, TW, TH};
    switch (CaseTabs->currentIndex()) {
    case kApplicantTab:
        applicant_->LayOut(area);
        break;
    case kBenefitTab:
        benefit_->LayOut(area);
        break;
    case kContactsTab:
        contacts_->LayOut(area);
        break;
    case kResponseTab:
        response_->LayOut(area);
        break;
    case kMyCasesTab:
        myCases_->LayOut(area);
        break;
    default:
        break;
    }
}

}  // namespace vantrel::cases
