/*
 * Holds the case search dialog, with two searches: by application number and by last name. A
 * search with one match stores its CaseID and accepts at once. A search with several matches makes
 * the dialog taller and fills the match list, where OK or a double-click takes the selected entry.
 * A search with no match shows a message and empties the box for a new try. The default button
 * follows the focus through the event filter, and New Search shrinks the dialog back and clears
 * everything.
 */
#include "console/cases/dialogs/SearchCase.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "console/cases/dialogs/MatchList.h"
#include "console/data/Applicants.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/ShowError.h"

namespace vantrel::cases {

namespace {
// The width is fixed; the frames and the message label span it less 120 twips on each side.
constexpr int kWidth = 7260;
using prompt::Icon;
}  // namespace

SearchCase::SearchCase(QWidget* caseWindow) : QDialog(caseWindow) {
    using shared::MakeControl;
    setObjectName(QStringLiteral("SearchCase"));
    setWindowTitle(QStringLiteral("Search for a Case"));
    Frame2 = MakeControl<QGroupBox>(this, QStringLiteral("Frame2"), {120, 60, kWidth - 240, 825},
                                    QStringLiteral("Search by Application Number"));
    Label3 = MakeControl<QLabel>(Frame2, QStringLiteral("Label3"), {120, 360, 1935, 255}, QStringLiteral("Application Number:"));
    txtCaseNum = MakeControl<QLineEdit>(Frame2, QStringLiteral("txtCaseNum"), {2100, 330, 2880, 315});
    shared::CaptionFor(Label3, txtCaseNum);
    cmdSeachAppNum = MakeControl<QPushButton>(Frame2, QStringLiteral("cmdSeachAppNum"), {5220, 300, 1455, 375},
                                              QStringLiteral("&Search ..."));
    Frame1 = MakeControl<QGroupBox>(this, QStringLiteral("Frame1"), {120, 960, kWidth - 240, 825},
                                    QStringLiteral("Search by Applicant's Last Name"));
    Label2 = MakeControl<QLabel>(Frame1, QStringLiteral("Label2"), {120, 360, 1935, 255}, QStringLiteral("Last Name:"));
    txtlastname = MakeControl<QLineEdit>(Frame1, QStringLiteral("txtlastname"), {2100, 330, 2880, 315});
    shared::CaptionFor(Label2, txtlastname);
    cmdSearchName = MakeControl<QPushButton>(Frame1, QStringLiteral("cmdSearchName"), {5220, 300, 1455, 375},
                                             QStringLiteral("&Search ..."));
    // Both buttons show the same caption: their frame's title says which search each runs.
    cmdSeachAppNum->setAccessibleName(Frame2->title());
    cmdSearchName->setAccessibleName(Frame1->title());
    cmdOK = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"), {1560, 1950, 1215, 375}, QStringLiteral("OK"));
    cmdCancel = MakeControl<QPushButton>(this, QStringLiteral("cmdCancel"), {2940, 1950, 1215, 375}, QStringLiteral("Cancel"));
    cmdNewSearch = MakeControl<QPushButton>(this, QStringLiteral("cmdNewSearch"), {4320, 1950, 1380, 375},
                                            QStringLiteral("&New Search"));
    lblmanyCases = MakeControl<QLabel>(this, QStringLiteral("lblmanyCases"), {120, 2520, kWidth - 240, 615});
    lblmanyCases->setWordWrap(true);
    // The list starts at 3180 twips and ends 600 twips above the bottom of the dialog at
    // kListHeight.
    lstMatches = MakeMatchList(this, 120, 3180, kWidth - 240, kListHeight - 3180 - 600);
    shared::CaptionFor(lblmanyCases, lstMatches);
    // The list stays disabled until a search with several matches fills it.
    lstMatches->setEnabled(false);
    // The name search is the default at first; the event filter moves the default with the focus.
    cmdSearchName->setDefault(true);

    connect(cmdSeachAppNum, &QPushButton::clicked, this, &SearchCase::cmdSeachAppNum_Click);
    connect(cmdSearchName, &QPushButton::clicked, this, &SearchCase::cmdSearchName_Click);
    connect(cmdOK, &QPushButton::clicked, this, &SearchCase::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &SearchCase::cmdCancel_Click);
    connect(cmdNewSearch, &QPushButton::clicked, this, &SearchCase::cmdNewSearch_Click);
    // A double-click goes through the same OK handler, so it gets the same check for an empty
    // selection.
    connect(lstMatches, &QTreeWidget::itemDoubleClicked, this, &SearchCase::cmdOK_Click);
    // Only these three controls are watched, because each one maps to its own default button.
    for (QWidget* w : {static_cast<QWidget*>(txtCaseNum), static_cast<QWidget*>(txtlastname), static_cast<QWidget*>(lstMatches)}) {
        w->installEventFilter(this);
    }
    setFixedWidth(shared::Twips(kWidth));
    // The dialog starts at the search height, which hides the list through SetHeight.
    SetHeight(kSearchHeight);
    if (caseWindow) move(caseWindow->pos());
}

// Enter runs the search of the box being edited, or the OK of the list.
bool SearchCase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtCaseNum) cmdSeachAppNum->setDefault(true);
        else if (watched == txtlastname) cmdSearchName->setDefault(true);
        else if (watched == lstMatches) cmdOK->setDefault(true);
    }
    // The filter only reacts to focus and never consumes an event, so every event is passed on.
    return QDialog::eventFilter(watched, event);
}

// The list lies below the search frames: at their height it would show as a sliver at the edge.
void SearchCase::SetHeight(int twips) {
    setFixedHeight(shared::Twips(twips));
    // The list is shown only at or above kListHeight.
    lstMatches->setVisible(twips >= kListHeight);
}

// The icon comes in as an int and is cast back to prompt::Icon. The box is emptied and focused so
// the user can type again right away.
void SearchCase::Retype(QLineEdit* box, const QString& text, int icon) {
    prompt::MsgBox(text, shared::ProgramTitle(), static_cast<Icon>(icon));
    box->clear();
    box->setFocus();
}

void SearchCase::ShowMatches(const QString& explanation, db::Recordset& rows) {
    // The dialog is made tall first, so the list becomes visible before it is filled.
    SetHeight(kListHeight);
    shared::SetCaption(lblmanyCases, explanation);
    // AddMatches appends entries, so the results of an earlier search are cleared first.
    lstMatches->clear();
    AddMatches(lstMatches, rows);
    lstMatches->setEnabled(true);
}

void SearchCase::cmdSeachAppNum_Click() {
    if (txtCaseNum->text().isEmpty()) {
        Retype(txtCaseNum, QStringLiteral("Enter a valid Application Number"), int(Icon::Information));
        return;
    }
    try {
        // The record count decides the outcome: 1 accepts with the current row's CaseID, more than
        // 1 shows a list, and 0 asks for a new number.
        db::Recordset found = data::FindCasesByApplicationNumber(txtCaseNum->text());
        if (found.recordCount() == 1) {
            mlSelectedCaseID = found.value(QStringLiteral("CaseID")).toLongLong();
            accept();
        } else if (found.recordCount() > 1) {
            // The list is filled from a second record set built from the rows found, not from
            // those rows themselves, and the message speaks of primary applicants.
            db::Recordset primaries = data::FindCasesByCaseIDs(found);
            ShowMatches(QStringLiteral("More than one case contains this Application Number. Double-click the correct primary "
                                       "applicant name to view that applicant's case or click NEW SEARCH to generate a new "
                                       "search."),
                        primaries);
        } else {
            Retype(txtCaseNum, QStringLiteral("This Application Number does not exist."), int(Icon::Critical));
        }
    } catch (const Error& e) {
        // An error is shown and the dialog stays open, with nothing chosen.
        shared::ShowError(QStringLiteral("Error searching by application number in Search Case form"), e);
    }
}

void SearchCase::cmdSearchName_Click() {
    if (txtlastname->text().isEmpty()) {
        Retype(txtlastname, QStringLiteral("Please enter a name."), int(Icon::Information));
        return;
    }
    try {
        db::Recordset found = data::FindCasesBySurname(txtlastname->text());
        if (found.recordCount() == 1) {
            mlSelectedCaseID = found.value(QStringLiteral("CaseID")).toLongLong();
            accept();
        } else if (found.recordCount() > 1) {
            // Unlike the number search, the rows found are listed directly.
            ShowMatches(QStringLiteral("More than one applicant matches this search criteria.  Double-click the correct "
                                       "applicant to view that appliant's case or click NEW SEARCH to generate a new search."),
                        found);
        } else {
            Retype(txtlastname, QStringLiteral("There are not any applicants that match this name."), int(Icon::Information));
        }
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error searching by name in Search Case form"), e);
    }
}

void SearchCase::cmdOK_Click() {
    qint64 caseId = 0;
    if (!SelectedMatch(lstMatches, caseId)) {
        prompt::MsgBox(QStringLiteral("You don't have a record selected.  Select a record or choose cancel."),
                       shared::ProgramTitle(), Icon::Information);
        return;
    }
    // A CaseID below 1 (a tag that is no number reads as 0) brings up a message, but the choice is
    // still stored and the dialog accepted.
    if (caseId < 1) prompt::MsgBox(QStringLiteral("Case IS is Nothing"), shared::ProgramTitle());
    mlSelectedCaseID = caseId;
    accept();
}

void SearchCase::cmdCancel_Click() {
    // Cancel marks the cancellation and leaves mlSelectedCaseID untouched.
    mbCanceled = true;
    reject();
}

void SearchCase::cmdNewSearch_Click() {
    // The list is hidden and emptied and both boxes are cleared. Focusing the last-name box makes
    // the name search the default again through the event filter.
    SetHeight(kSearchHeight);
    lstMatches->clear();
    txtCaseNum->clear();
    txtlastname->clear();
    txtlastname->setFocus();
}

}  // namespace vantrel::cases
