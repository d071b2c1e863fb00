/*
 * Searches reinsurer contacts by name or by company and hands back the contact the user picks.
 * Each Search button runs its query under `underErrorDisplay`, so a failing query shows the
 * database error display and leaves the dialog open. The rows then go to `showMatchesOrLoad`.
 * Several matches fill the sortable list, and OK or a double-click on a row reads that contact. A
 * single match is read at once. Reading a contact stores its row in `chosen_` and accepts the
 * dialog. An event filter on the three boxes and the list decides which button is the default and
 * makes Enter press it. The dialog widens to show the list and narrows back to the two search
 * frames on a new search.
 */
#include "admin/frmSearchContacts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "admin/data/ReinsurerContacts.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;
using shared::Twips;

namespace {

// Runs a handler's work; an error is shown with the database error display and the dialog stays.
template <typename Work>
void underErrorDisplay(const QString& context, Work work) {
    // Only `Error` is caught here; any other exception leaves the handler.
    try {
        work();
    } catch (const Error& e) {
        data::ShowDatabaseError(context, e.number(), e.description());
    }
}

// The dialog's width in twips, or wider where what it shows grew for its texts, keeping the margin
// the twips leave right of it.
int widthShowing(int twips, int margin, std::initializer_list<const QWidget*> shown) {
    // The width starts at the given twips and only grows. For example, `fraContact` is drawn from
    // 120 to 3240 twips, and adding the margin of 90 gives exactly `kNarrowWidth` 3330.
    // `lstMatches` ends at 3360 + 5310 = 8670, and adding the margin of 285 gives `kFullWidth`
    // 8955. So a control that keeps its drawn size leaves the constant unchanged.
    int width = Twips(twips);
    for (const QWidget* w : shown) width = std::max(width, w->geometry().right() + 1 + Twips(margin));
    return width;
}

}  // namespace

frmSearchContacts::frmSearchContacts(QWidget* settingsWindow) : QDialog(settingsWindow) {
    setObjectName(QStringLiteral("frmSearchContacts"));
    setWindowTitle(QStringLiteral("Search For Contacts"));
    setModal(true);
    fraContact = MakeControl<QGroupBox>(this, QStringLiteral("fraContact"), {120, 120, 3120, 2040}, QStringLiteral("Search by Contact's Name"));
    auto* lblFirstName = MakeControl<QLabel>(fraContact, QStringLiteral("lblFirstName"), {120, 390, 1080, 300},
                                             QStringLiteral("First Name:"));
    txtFirstName = MakeControl<QLineEdit>(fraContact, QStringLiteral("txtFirstName"), {1200, 360, 1800, 330});
    shared::CaptionFor(lblFirstName, txtFirstName);
    auto* lblLastName = MakeControl<QLabel>(fraContact, QStringLiteral("lblLastName"), {120, 870, 1080, 300},
                                            QStringLiteral("Last Name:"));
    txtlastname = MakeControl<QLineEdit>(fraContact, QStringLiteral("txtlastname"), {1200, 840, 1800, 330});
    shared::CaptionFor(lblLastName, txtlastname);
    cmdSearchName = MakeControl<QPushButton>(fraContact, QStringLiteral("cmdSearchName"), {1800, 1440, 1200, 390}, QStringLiteral("Search"));
    fraSearchByCompany = MakeControl<QGroupBox>(this, QStringLiteral("fraSearchByCompany"), {120, 2280, 3120, 1560},
                                                QStringLiteral("Search By Reinsurance Company"));
    auto* lblCompany = MakeControl<QLabel>(fraSearchByCompany, QStringLiteral("lblCompany"), {120, 390, 1440, 300},
                                           QStringLiteral("Company Name:"));
    txtCompany = MakeControl<QLineEdit>(fraSearchByCompany, QStringLiteral("txtCompany"), {1560, 360, 1440, 330});
    shared::CaptionFor(lblCompany, txtCompany);
    cmdSearchCompany = MakeControl<QPushButton>(fraSearchByCompany, QStringLiteral("cmdSearchCompany"), {1800, 960, 1200, 390}, QStringLiteral("Search"));
    // The list starts right of the two frames: 120 + 3120 is 3240, and a 120-twip gap puts it at
    // 3360.
    lstMatches = MakeControl<QTreeWidget>(this, QStringLiteral("lstMatches"), {3360, 120, 5310, 3300});
    lstMatches->setHeaderLabels({QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Company")});
    // The list is flat, with no expand indicators in front of the rows.
    lstMatches->setRootIsDecorated(false);
    lstMatches->header()->setSectionsClickable(true);
    auto* lblDoubleClick = MakeControl<QLabel>(this, QStringLiteral("lblDoubleClick"), {3360, 3480, 5310, 450},
                                               QStringLiteral("Double-Click the row for the contact whose information you wish to edit."));
    lblDoubleClick->setWordWrap(true);
    // The list has no caption of its own: the words under it tell what it is for.
    shared::CaptionFor(lblDoubleClick, lstMatches);
    cmdOK = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"), {3720, 3960, 1500, 390}, QStringLiteral("OK"));
    cmdNewSearch = MakeControl<QPushButton>(this, QStringLiteral("cmdNewSearch"), {5400, 3960, 1500, 390}, QStringLiteral("&New Search"));
    cmdCancel = MakeControl<QPushButton>(this, QStringLiteral("cmdCancel"), {7080, 3960, 1500, 390}, QStringLiteral("Cancel"));
    resize(Twips(kFullWidth), Twips(4500));
    // OK starts as the default button; the focus events below move the default as the user enters
    // a box.
    makeDefault(cmdOK);
    // The tab order: the last-name box first, so the dialog opens in it.
    setTabOrder(txtlastname, txtFirstName);
    setTabOrder(txtFirstName, cmdSearchName);
    setTabOrder(cmdSearchName, txtCompany);
    setTabOrder(txtCompany, cmdSearchCompany);
    setTabOrder(cmdSearchCompany, lstMatches);
    setTabOrder(lstMatches, cmdOK);
    setTabOrder(cmdOK, cmdNewSearch);
    setTabOrder(cmdNewSearch, cmdCancel);
    txtlastname->setFocus();
    // Each watched control is mapped by `defaultFor` to the button that Enter presses while it has
    // focus.
    for (QObject* watched : {static_cast<QObject*>(txtFirstName), static_cast<QObject*>(txtlastname),
                             static_cast<QObject*>(txtCompany), static_cast<QObject*>(lstMatches)}) {
        watched->installEventFilter(this);
    }
    // The dialog opens at the position of the window that owns it.
    if (settingsWindow) move(settingsWindow->pos());

    connect(cmdSearchName, &QPushButton::clicked, this, [this] { cmdSearchName_Click(); });
    connect(cmdSearchCompany, &QPushButton::clicked, this, [this] { cmdSearchCompany_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // A double-click makes the row current, so `cmdOK_Click` finds it and loads that contact.
    connect(lstMatches, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    // Clicking a header always sorts that column ascending; a second click does not reverse the
    // order.
    connect(lstMatches->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lstMatches->sortItems(column, Qt::AscendingOrder); });
    connect(cmdNewSearch, &QPushButton::clicked, this, [this] { cmdNewSearch_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// The name boxes belong to the name search and the company box to the company search. Anything
// else, which here is only the list, falls back to OK.
QPushButton* frmSearchContacts::defaultFor(QObject* control) const {
    if (control == txtFirstName || control == txtlastname) return cmdSearchName;
    if (control == txtCompany) return cmdSearchCompany;
    return cmdOK;
}

void frmSearchContacts::makeDefault(QPushButton* button) {
    // Exactly one of the three buttons is left as the default.
    for (QPushButton* b : {cmdSearchName, cmdSearchCompany, cmdOK}) b->setDefault(b == button);
}

// Entering a box makes its frame's Search the default button, and Enter there presses it.
bool frmSearchContacts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        makeDefault(defaultFor(watched));
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed once it has pressed the button, so it is not also delivered to the box
        // or to the dialog's own default-button handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QPushButton* button = defaultFor(watched);
            makeDefault(button);
            button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Each Search runs under its own error context, so the error display names the button that failed.
void frmSearchContacts::cmdSearchName_Click() { underErrorDisplay(kSearchNameContext, [this] { SearchByName(); }); }

void frmSearchContacts::cmdSearchCompany_Click() { underErrorDisplay(kSearchCompanyContext, [this] { SearchByCompany(); }); }

void frmSearchContacts::SearchByName() { showMatchesOrLoad(data::SearchContactsByName(txtFirstName->text(), txtlastname->text())); }

void frmSearchContacts::SearchByCompany() { showMatchesOrLoad(data::SearchContactsByCompany(txtCompany->text())); }

// When there is exactly one match, the contact is loaded without showing the list. When there are
// none, the dialog only shows the message and stays open.
void frmSearchContacts::showMatchesOrLoad(db::Recordset rows) {
    if (rows.recordCount() > 1) {
        FillMatches(rows);
    } else if (rows.recordCount() == 1) {
        LoadContact(rows.value(QStringLiteral("ReinsurerContactID")).toLongLong());
    } else {
        prompt::MsgBox(kNoMatches, data::kProductName, prompt::Icon::Critical);
    }
}

void frmSearchContacts::FillMatches(db::Recordset rows) {
    // The dialog widens before the list is filled, so the rows appear in a visible list.
    resize(widthShowing(kFullWidth, 285, {lstMatches}), height());
    lstMatches->clear();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        auto* item = new QTreeWidgetItem(lstMatches, {rows.value(QStringLiteral("FirstName")).toString(),
                                                      rows.value(QStringLiteral("LastName")).toString(),
                                                      rows.value(QStringLiteral("Name")).toString()});
        // The contact's id rides on column 0 of the row, and `cmdOK_Click` reads it back from
        // there.
        item->setData(0, Qt::UserRole, rows.value(QStringLiteral("ReinsurerContactID")));
    }
    lstMatches->setEnabled(true);
}

void frmSearchContacts::cmdOK_Click() {
    underErrorDisplay(kOkContext, [this] {
        QTreeWidgetItem* item = lstMatches->currentItem();
        // With no current row, or a current row that is not selected, OK does nothing and the
        // dialog stays open.
        if (!item || !item->isSelected()) return;
        LoadContact(item->data(0, Qt::UserRole).toLongLong());
    });
}

void frmSearchContacts::LoadContact(qint64 contactId) {
    db::Recordset row = data::ReadContact(contactId);
    // A contact gone meanwhile hands back its id alone.
    if (row.isEmpty()) {
        row = db::Recordset({QStringLiteral("ReinsurerContactID")}, {{contactId}});
    }
    // The row is stored before `accept()`, so the caller finds it in `chosenContact()` once the
    // dialog closes.
    chosen_ = row;
    accept();
}

void frmSearchContacts::cmdNewSearch_Click() {
    lstMatches->clear();
    // The list is emptied before the dialog narrows, so the width comes from the two frames alone.
    resize(widthShowing(kNarrowWidth, 90, {fraContact, fraSearchByCompany}), height());
    txtFirstName->clear();
    txtlastname->clear();
    txtCompany->clear();
    // A new search starts in the first-name box, while the dialog first opened in the last-name
    // box.
    txtFirstName->setFocus();
}

void frmSearchContacts::cmdCancel_Click() { reject(); }

}  // namespace vantrel::admin
