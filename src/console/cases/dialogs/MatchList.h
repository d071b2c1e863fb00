#pragma once

#include <QtGlobal>

class QTreeWidget;
class QWidget;

namespace vantrel::db {
class Recordset;
}

namespace vantrel::cases {

// The list of matching applicants of the two case choosers: last, first and middle name, date of
// birth and application number; each entry carries its CaseID as its tag.
QTreeWidget* MakeMatchList(QWidget* parent, int left, int top, int width, int height);
// Adds one entry per row from the current row to the end; the record set is left at its end.
void AddMatches(QTreeWidget* list, db::Recordset& rows);
// False when no entry is selected; otherwise the entry's CaseID (0 when its tag is no number).
bool SelectedMatch(const QTreeWidget* list, qint64& caseId);

}  // namespace vantrel::cases
