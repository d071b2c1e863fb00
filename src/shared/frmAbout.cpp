#include "shared/frmAbout.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/ProgramVersion.h"

namespace vantrel::shared {

// For 2, 1 and 15 this gives "Version 2.1.15".
QString frmAbout::VersionText(int major, int minor, int revision) {
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(Twips(6450), Twips(4200));
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    setWindowTitle(QStringLiteral("About ") + kProductName + QStringLiteral(" - ") + fileName);

    // Every label wraps, so a long text breaks within its box's width instead of running past it.
    auto label = [this](const char* name, const QString& text, TwipsBox box) {
        auto* l = MakeControl<QLabel>(this, QString::fromLatin1(name), box, text);
        l->setWordWrap(true);
        return l;
    };
    lblTitle = label("lblTitle", ProgramTitle(), {1200, 240, 4900, 480});
    QFont big = lblTitle->font();
    // The title stands eight points larger than the dialog's font, and bold.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion = label("lblVersion", VersionText(kVersionMajor, kVersionMinor, kVersionRevision),
                       {1200, 780, 4900, 240});
    lblDescription = label("lblDescription",
                           kProductName + QStringLiteral(" provides connectivity between direct writers and all reinsurers."),
                           {1200, 1125, 4900, 570});
    lblCopyright = label("lblCopyright", kRightsNotice, {1200, 1800, 4900, 240});
    lblDisclaimer = label(
        "lblDisclaimer",
        QStringLiteral("Warning: this program is protected by copyright law and international treaties. ") +
            QStringLiteral("Unauthorized reproduction or distribution of this program, or of any part of it, ") +
            QStringLiteral("may result in civil and criminal penalties, ") +
            QStringLiteral("and will be prosecuted to the fullest extent permitted by law."),
        {240, 2700, 4620, 1200});
    QFont small = lblDisclaimer->font();
    // One point smaller than the dialog's font, but never below 6 points: 9 gives 8, while 6 stays
    // 6.
    small.setPointSize(qMax(6, small.pointSize() - 1));
    lblDisclaimer->setFont(small);

    const TwipsBox lines[] = {{120, 2460, 6210, 15}, {120, 2475, 6210, 15}, {1080, 120, 15, 2220}, {1095, 120, 15, 2220}};
    for (int i = 0; i < 4; ++i) {
        auto* line = MakeControl<QFrame>(this, QStringLiteral("Line1_%1").arg(i), lines[i]);
        line->setFrameShape(i < 2 ? QFrame::HLine : QFrame::VLine);
        // Even entries are sunken and odd ones plain, so each pair pairs a sunken line with a
        // plain one beside it.
        line->setFrameShadow(i % 2 == 0 ? QFrame::Sunken : QFrame::Plain);
        Line1 << line;
    }

    cmdOK = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"), {5040, 2850, 1260, 375}, QStringLiteral("OK"));
    // Enter presses OK.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterOnScreen(this);
}

// The fixed background: a pale band behind the logo column.
void frmAbout::paintEvent(QPaintEvent* event) {
    // The base class paints first; the band and letter are then drawn over the dialog's
    // background, and the child labels paint above them.
    QDialog::paintEvent(event);
    QPainter p(this);
    // The gradient runs over the whole dialog's height, but the band is only 2460 twips high, so
    // the band stops before reaching the palest colour.
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    band.setColorAt(1, QColor(0x9d, 0xc3, 0xe6));
    p.fillRect(QRect(0, 0, Twips(1080), Twips(2460)), band);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPointSize(f.pointSize() + 14);
    f.setBold(true);
    p.setFont(f);
    // The letter is centred in the band's top 1200 twips, 14 points larger than the dialog's font.
    p.drawText(QRect(0, 0, Twips(1080), Twips(1200)), Qt::AlignCenter, QStringLiteral("V"));
}

}  // namespace vantrel::shared
