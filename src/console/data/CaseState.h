#pragma once

#include <QList>
#include <QString>

namespace vantrel::data {

// The case the case window works on, held apart from the widgets that show it: the window owns
// one, hands it to its tabs, and gives it back to a fresh case through Reset alone.
struct CaseState {
    // The case shown, its key as text; "" when no case is loaded.
    QString plngCaseID;
    // The applicant the Applicant and Benefit tabs show; 0 before the first is read or stored.
    qint64 mlngApplicantID = 0;
    // The case's applicants in the order > and < move through them.
    QList<qint64> lstAllIDs;
    // The place in lstAllIDs of the applicant shown; -1 when none is.
    int lstAllIDsRow = -1;
    // The next Applicant save inserts the applicant shown ("A&dditional Applicants" cleared the tab for it).
    bool mblnNewApplicant = false;
    // No case row is stored yet for what the header shows: the next Applicant save creates it.
    bool mblnOriginal = true;
    // The last check of a tab found a fault (or could not run); the step that asked stops.
    bool mblnValidationFailed = false;
    // An applicant of the case was stored in this session and no benefit check has failed since.
    bool mblnApplicantSaved = false;
    // The Contacts tab passed its check or was stored: Submit may go ahead.
    bool mblnContactsValid = false;
    // Leaving the Contacts tab found a reinsurer contact marked "Send To".
    bool mblnContactTicked = false;
    // The header's Auto-Vantrel choice ("Yes"), as the case row stores it.
    bool mblnAutoVantrel = false;
    // The header's Best Offer: the position chosen in its list, kept even when the list lacks it.
    int mintBestOffer = 0;
    // The status the status combo showed when it took the focus, for its leave-Open and reopen rules.
    QString mstrPreviousStatus;

    // A fresh case: what a window shows when it opens.
    void Reset() { *this = CaseState(); }

    bool IsNoCaseLoaded() const { return plngCaseID.trimmed().isEmpty(); }

    // The applicant list: the one at a place made current (-1 when there is none), and the one appended.
    void SetApplicantRow(int row) { lstAllIDsRow = row >= 0 && row < lstAllIDs.size() ? row : -1; }
    void AppendApplicant(qint64 applicantId) { lstAllIDs.append(applicantId); }
    void ClearApplicants() {
        lstAllIDs.clear();
        lstAllIDsRow = -1;
    }

    bool operator==(const CaseState&) const = default;
};

}  // namespace vantrel::data
