/*
 * Holds the dialog that picks one case out of several sharing an application number. It is built
 * at its minimum size in twips, and LoadList fills its match list from a record set. OK or a
 * double-click stores the selected entry's CaseID and accepts, while Cancel stores 0 and rejects.
 * resizeEvent keeps the list and buttons in place as the window grows.
 */
#include "console/cases/dialogs/SearchAppNum.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>
#include <cmath>

#include "console/cases/dialogs/MatchList.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"

namespace vantrel::cases {

namespace {
constexpr int kMinWidth = 7065;
constexpr int kMinHeight = 3555;
constexpr int kPx = shared::kTwipsPerPixel;
}  // namespace

SearchAppNum::SearchAppNum(QWidget* caseWindow) : QDialog(caseWindow) {
    using shared::MakeControl;
    setObjectName(QStringLiteral("SearchAppNum"));
    setWindowTitle(QStringLiteral("Search by Application Number"));
    setMinimumSize(shared::Twips(kMinWidth), shared::Twips(kMinHeight));
    Label1 = MakeControl<QLabel>(this, QStringLiteral("Label1"), {120, 120, 6800, 615},
                                 QStringLiteral("More than one case contains this Application Number.  Double-click the "
                                                "correct primary applicant name to view that applicant's case. "));
    Label1->setWordWrap(true);
    // The list keeps margins of 330 twips across and 1860 twips down; resizeEvent keeps the same
    // margins, giving 6735 by 1695 at the minimum size.
    lstMatches = MakeMatchList(this, 120, 840, kMinWidth - 330, kMinHeight - 1860);
    shared::CaptionFor(Label1, lstMatches);
    // The buttons stand 915 twips above the bottom edge, the same offset resizeEvent uses.
    cmdOK = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"), {2145, kMinHeight - 915, 1215, 375}, QStringLiteral("OK"));
    cmdCancel = MakeControl<QPushButton>(this, QStringLiteral("cmdCancel"), {3585, kMinHeight - 915, 1215, 375},
                                         QStringLiteral("Cancel"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &SearchAppNum::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &SearchAppNum::cmdCancel_Click);
    connect(lstMatches, &QTreeWidget::itemDoubleClicked, this, &SearchAppNum::lstMatches_DblClick);
    resize(shared::Twips(kMinWidth), shared::Twips(kMinHeight));
    // The dialog opens at the case window's top-left corner.
    if (caseWindow) move(caseWindow->pos());
}

void SearchAppNum::LoadList(db::Recordset& rsApp) { AddMatches(lstMatches, rsApp); }

void SearchAppNum::cmdOK_Click() {
    qint64 caseId = 0;
    if (!SelectedMatch(lstMatches, caseId)) {
        prompt::MsgBox(QStringLiteral("You don't have a record selected.  Select a record or choose cancel."),
                       shared::ProgramTitle(), prompt::Icon::Information);
        return;
    }
    // Choose reads the selection again itself rather than taking the CaseID found here.
    Choose();
}

void SearchAppNum::lstMatches_DblClick() {
    qint64 caseId = 0;
    // A double-click that leaves nothing selected does nothing and shows no message, unlike OK.
    if (SelectedMatch(lstMatches, caseId)) Choose();
}

void SearchAppNum::Choose() {
    qint64 caseId = 0;
    SelectedMatch(lstMatches, caseId);
    mlSelectedCaseID = caseId;
    accept();
}

void SearchAppNum::cmdCancel_Click() {
    // The caller reads 0 as no case chosen.
    mlSelectedCaseID = 0;
    reject();
}

// The list fills the window above the buttons, which stand about its middle.
void SearchAppNum::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Pixels are turned into twips so the twip offsets below apply, and the results are divided
    // back into pixels.
    const int W = width() * kPx;
    const int H = height() * kPx;
    lstMatches->resize(std::max(0, W - 330) / kPx, std::max(0, H - 1860) / kPx);
    // The buttons sit around the centre line. At a width of 7065 twips, h rounds to 3532 (the
    // halfway value goes to even), which puts OK at 2144 and Cancel at 3585, matching the
    // constructor's places.
    const int h = static_cast<int>(std::nearbyint(W / 2.0));
    cmdOK->move((h - 1388) / kPx, (H - 915) / kPx);
    cmdCancel->move((h + 53) / kPx, (H - 915) / kPx);
}

}  // namespace vantrel::cases
