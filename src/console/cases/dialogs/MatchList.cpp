/*
 * Builds the list of matching cases that both case-chooser dialogs share, fills it from a record
 * set and reads back the chosen entry's CaseID. The CaseID is stored as text in the first column's
 * data and is turned into a number only when it is read. Sorting by a header click compares only
 * the texts shown, so dates sort as text.
 */
#include "console/cases/dialogs/MatchList.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/db/Recordset.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

namespace {
constexpr int kCaseIdRole = Qt::UserRole;      // the entry's tag
constexpr int kSixthValueRole = Qt::UserRole + 1;  // the CaseID again, shown in no column

// A null field shows as "" instead of whatever text the variant would give.
QString cell(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// A date in the short form month/day/year; "" for none.
QString shortDate(const QVariant& value) {
    if (value.isNull()) return QString();
    // A value that does not convert to a valid date is shown as its raw text instead of being
    // dropped.
    const QDateTime date = db::Recordset::toDateTime(value);
    return date.isValid() ? date.date().toString(QStringLiteral("M/d/yyyy")) : value.toString();
}
}  // namespace

QTreeWidget* MakeMatchList(QWidget* parent, int left, int top, int width, int height) {
    auto* list = shared::MakeControl<QTreeWidget>(parent, QStringLiteral("lstMatches"), {left, top, width, height});
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels({QStringLiteral("Last name"), QStringLiteral("First Name"), QStringLiteral("Middle Name"),
                           QStringLiteral("DOB"), QStringLiteral("Application No.")});
    // The widths are in twips and are converted to pixels per column; the order matches the header
    // labels.
    const int widths[] = {1440, 1440, 1440, 1100, 1200};
    for (int c = 0; c < 5; ++c) list->setColumnWidth(c, shared::Twips(widths[c]));
    // A click on a header sorts by its column, always ascending, comparing the texts shown.
    list->header()->setSectionsClickable(true);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                     [list](int column) { list->sortItems(column, Qt::AscendingOrder); });
    return list;
}

void AddMatches(QTreeWidget* list, db::Recordset& rows) {
    // Filling starts at the current row, not the first, so a caller that has already moved the set
    // loses the rows before it.
    for (; !rows.eof(); rows.moveNext()) {
        auto* item = new QTreeWidgetItem(list);
        const QString caseId = cell(rows.value(QStringLiteral("CaseID")));
        item->setText(0, rows.value(QStringLiteral("Surname")).toString());
        item->setData(0, kCaseIdRole, caseId);
        item->setText(1, cell(rows.value(QStringLiteral("FirstName"))));
        item->setText(2, cell(rows.value(QStringLiteral("MiddleName"))));
        item->setText(3, shortDate(rows.value(QStringLiteral("DOB"))));
        item->setText(4, cell(rows.value(QStringLiteral("ApplicationID"))));
        item->setData(0, kSixthValueRole, caseId);
    }
}

bool SelectedMatch(const QTreeWidget* list, qint64& caseId) {
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return false;
    // The tag is trimmed before conversion: " 42 " gives 42, while a tag that is no number gives 0
    // and still returns true.
    caseId = selected.first()->data(0, kCaseIdRole).toString().trimmed().toLongLong();
    return true;
}

}  // namespace vantrel::cases
