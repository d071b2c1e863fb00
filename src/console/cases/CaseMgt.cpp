#include "console/cases/CaseMgt.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vantrel::cases {

CaseMgt& CaseMgt::instance() {
    static CaseMgt* window = new CaseMgt();
    return *window;
}

// The tabs of the case window are not here yet: the window only stands in its place.
CaseMgt::CaseMgt() {
    setObjectName(QStringLiteral("CaseMgt"));
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(800, 600);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Case Management"), this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
}

void CaseMgt::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Shown again before the close completes, so the program does not end with its last window.
    if (event->isAccepted()) emit closed();
}

}  // namespace vantrel::cases
