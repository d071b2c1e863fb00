#include "shared/Captions.h"

#include <QLabel>
#include <QWidget>

#include "platform/access/AccessibleOverride.h"

namespace vantrel::shared {

namespace {

// The control a label captions, kept on the label for a later change of its text.
constexpr char kCaptionFor[] = "vantrelCaptionFor";

}  // namespace

QString SpokenCaption(const QLabel* label) {
    QString spoken = (label->buddy() ? access::StripMnemonic(label->text()) : label->text()).trimmed();
    if (spoken.startsWith(u'*')) spoken = spoken.mid(1).trimmed();
    return spoken;
}

void CaptionFor(QLabel* label, QWidget* control) {
    label->setProperty(kCaptionFor, QVariant::fromValue(control));
    // A screen reader speaks a buddy label's own text, star and all, before the control's name.
    const bool spokenAsShown = !label->text().contains(u'&') && !label->text().trimmed().startsWith(u'*');
    label->setBuddy(spokenAsShown ? control : nullptr);
    control->setAccessibleName(SpokenCaption(label));
}

void SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    if (auto* control = label->property(kCaptionFor).value<QWidget*>()) CaptionFor(label, control);
}

}  // namespace vantrel::shared
