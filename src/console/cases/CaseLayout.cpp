#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/TabControl.h"
#include "platform/grid/DataGrid.h"
#include "shared/Geometry.h"

// The case window's layout: every rule of the one routine that places its controls.

namespace vantrel::cases {

namespace {

// The large logo shows from this left edge on.
constexpr int kLargeLogoLeft = 8325;

// Twips of a control's place on its container, and setting them; sizes never go below 0.
int tw(int pixels) { return pixels * shared::kTwipsPerPixel; }
int px(double twips) { return static_cast<int>(std::floor(twips / shared::kTwipsPerPixel)); }
int leftOf(const QWidget* w) { return tw(w->x()); }
int topOf(const QWidget* w) { return tw(w->y()); }
int widthOf(const QWidget* w) { return tw(w->width()); }
int heightOf(const QWidget* w) { return tw(w->height()); }
void setLeft(QWidget* w, double twips) {
    if (w) w->move(px(twips), w->y());
}
void setTop(QWidget* w, double twips) {
    if (w) w->move(w->x(), px(twips));
}
void setWidth(QWidget* w, double twips) {
    if (w) w->resize(std::max(0, px(twips)), w->height());
}
void setHeight(QWidget* w, double twips) {
    if (w) w->resize(w->width(), std::max(0, px(twips)));
}

// A 16-bit whole number as the layout takes it: the nearest, halves to even.
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

template <typename T>
T* named(const QObject* window, const char* name) {
    return window->findChild<T*>(QLatin1String(name));
}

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
    setHeight(CaseTabs, H - 1815);
    const int TW = widthOf(CaseTabs);
    const int TH = heightOf(CaseTabs);

    setLeft(imgVantrelLogo, W - widthOf(imgVantrelLogo) - 480);
    setLeft(imgVantrelLogo2, W - widthOf(imgVantrelLogo2) - 480);
    if (!cboAutoVantrel->isHidden()) {
        const bool large = W - widthOf(imgVantrelLogo) - 480 >= kLargeLogoLeft;
        imgVantrelLogo->setVisible(large);
        imgVantrelLogo2->setVisible(!large);
    }

    switch (CaseTabs->currentIndex()) {
    case kApplicantTab: {
        QWidget* info = applicant_->fraAppInfo[0];
        QWidget* documents = applicant_->fraAppInfo[1];
        auto* viewer = named<QWidget>(this, "wbImage");
        auto* impairments = named<QWidget>(this, "lvImpairments");
        auto* referTo = named<QWidget>(this, "txtReferTo");
        auto* impairmentsLabel = named<QWidget>(this, "lblApplicant_16");
        auto* referToLabel = named<QWidget>(this, "lblApplicant_15");
        auto* documentGrid = named<QWidget>(this, "dtImage");
        const bool tall = TH > topOf(info) + heightOf(info) + 2400;
        if (tall) {
            setLeft(documents, TW - widthOf(documents) - 30);
            setTop(documents, topOf(info) + heightOf(info));
            if (viewer) {
                setHeight(viewer, TH - 675);
                setWidth(viewer, leftOf(documents) - 285);
                const double right = leftOf(viewer) + widthOf(viewer);
                setLeft(info, right + (TW - right) / 2.0 - widthOf(info) / 2.0);
            }
            setHeight(documents, TH - (topOf(documents) + 135));
            if (impairments) {
                setTop(impairments, heightOf(documents) / 2.0 + 350);
                setHeight(impairments, heightOf(documents) / 2.0 - 350);
            }
        } else {
            setLeft(info, TW - widthOf(info) - 30);
            setLeft(documents, 120);
            setHeight(documents, 2295);
            setTop(documents, TH - 2295 - 135);
            if (viewer) {
                setWidth(viewer, leftOf(info) - 285);
                setHeight(viewer, topOf(documents) - 540);
            }
            if (impairments) {
                setHeight(impairments, 735);
                setTop(impairments, heightOf(documents) - 735);
            }
        }
        if (impairments) {
            if (referTo) {
                setTop(referTo, topOf(impairments));
                setHeight(referTo, heightOf(impairments));
            }
            setTop(impairmentsLabel, topOf(impairments) - 225);
            setTop(referToLabel, topOf(impairments) - 225);
        }
        if (documentGrid && impairmentsLabel) setHeight(documentGrid, topOf(impairmentsLabel) - topOf(documentGrid) - 30);
        break;
    }
    case kBenefitTab:
        for (QWidget* frame : {benefit_->fraBenefit1, benefit_->fraBenefit2, benefit_->fraBenefit3}) setWidth(frame, W - 525);
        setHeight(benefit_->fraBenefit3, H - 5331);
        if (auto* comments = named<QWidget>(this, "txtInternalCedingComments")) {
            setWidth(comments, W - 801);
            setHeight(comments, H - 5835);
        }
        break;
    case kContactsTab: {
        QWidget* f1 = contacts_->fraContacts1;
        QWidget* f2 = contacts_->fraContacts2;
        QWidget* f3 = contacts_->fraContacts3;
        QWidget* f4 = contacts_->fraContacts4;
        const auto bottom = [](const QWidget* w) { return topOf(w) + heightOf(w); };
        setWidth(f1, W - 561);
        setHeight(f1, H - 5855);
        setTop(f2, bottom(f1) + 20);
        setWidth(f2, W - 561);
        setTop(f3, bottom(f2) + 60);
        setWidth(f3, W - 561);
        setTop(f4, bottom(f3) + 110);
        setWidth(f4, W - 561);
        auto* reinsurers = named<QWidget>(this, "dtReinsurers");
        auto* allComments = named<QWidget>(this, "txtAllReinsurerComments");
        auto* specific = named<QWidget>(this, "txtSpecificComment");
        if (reinsurers) {
            setWidth(reinsurers, W - 915);
            setHeight(reinsurers, heightOf(f1) - 310);
        }
        if (allComments) setHeight(allComments, heightOf(f3) - 370);
        if (specific) setHeight(specific, heightOf(f4) - 756);
        setLeft(contacts_->cmdSubmit0, W - widthOf(contacts_->cmdSubmit0) - 561);
        setTop(contacts_->cmdSubmit0, bottom(f4) + 64);
        setWidth(allComments, W - 855);
        setWidth(specific, W - 855);
        break;
    }
    case kResponseTab:
        setWidth(response_->fraResponse, W - 513);
        setHeight(response_->fraResponse, H - 2600);
        setTop(response_->fraResponseSet, heightOf(response_->fraResponse) - 2720 - 70);
        setWidth(response_->DataTable, W - 750);
        setHeight(response_->DataTable, heightOf(response_->fraResponse) - 2775);
        setLeft(response_->cmdExpand, W - 1635);
        break;
    case kMyCasesTab: {
        QTabWidget* services = myCases_->ServicesTab;
        QWidget* failed = myCases_->fraFailedCases;
        services->setCurrentIndex(0);
        const int servicesWidth = widthOf(services);
        const int failedLeft = roundHalfEven(servicesWidth + (W - TW) / 2.0 + (TW - servicesWidth) / 2.0 -
                                             widthOf(failed) - 375);
        const int failedFromBottom = heightOf(services) - topOf(failed);
        setWidth(services, TW - 240);
        setHeight(services, TH - 525);
        for (QWidget* list : {static_cast<QWidget*>(myCases_->dtMyCases), static_cast<QWidget*>(myCases_->dtReplies)}) {
            setWidth(list, widthOf(services) - 270);
            setHeight(list, heightOf(services) - 1335);
        }
        setTop(failed, heightOf(services) - failedFromBottom);
        setLeft(failed, failedLeft);
        setTop(myCases_->fraChgReplyStatus, heightOf(services) - failedFromBottom);
        setTop(myCases_->fraChgStatus, topOf(failed));
        for (QWidget* refresh : {myCases_->cmdSubmissionsRefresh, myCases_->cmdRepliesRefresh}) {
            setTop(refresh, topOf(myCases_->fraChgStatus) + 145);
            setLeft(refresh, widthOf(services) / 2.0 - widthOf(refresh) / 2.0);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace vantrel::cases
