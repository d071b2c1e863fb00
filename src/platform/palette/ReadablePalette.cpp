#include "platform/palette/ReadablePalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <vector>

#include "platform/palette/Contrast.h"

namespace vantrel::palette {

namespace {

struct TextOn {
    QPalette::ColorRole text;
    std::vector<QPalette::ColorRole> backgrounds;
};

// Each text role with the backgrounds the styles draw it on: captions also stand on a tab page,
// which is painted in the button face; a group's title is drawn in the text colour on the window;
// a menu bar's items are button text on the window.
const std::vector<TextOn>& textRoles() {
    static const std::vector<TextOn> roles = {
        {QPalette::WindowText, {QPalette::Window, QPalette::Button}},
        {QPalette::Text, {QPalette::Base, QPalette::AlternateBase, QPalette::Window, QPalette::Button}},
        {QPalette::PlaceholderText, {QPalette::Base}},
        {QPalette::ButtonText, {QPalette::Button, QPalette::Window}},
        {QPalette::HighlightedText, {QPalette::Highlight}},
        {QPalette::ToolTipText, {QPalette::ToolTipBase}},
    };
    return roles;
}

class Keeper : public QObject {
public:
    using QObject::QObject;
    void apply() {
        if (applying_) return;
        applying_ = true;
        const QPalette now = QGuiApplication::palette();
        const QPalette readable = ReadablePalette(now);
        if (readable != now) QGuiApplication::setPalette(readable);
        applying_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) apply();
        return false;
    }

private:
    bool applying_ = false;
};

}  // namespace

QPalette ReadablePalette(const QPalette& palette) {
    QPalette readable = palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const TextOn& role : textRoles()) {
            const QColor text = palette.color(group, role.text);
            // A disabled control stands on an enabled window: its text reads on both.
            const QPalette::ColorGroup under = group == QPalette::Disabled ? QPalette::Active : group;
            QList<QColor> backgrounds;
            for (const QPalette::ColorRole background : role.backgrounds) {
                backgrounds << palette.color(group, background) << palette.color(under, background);
            }
            const QColor shown = ReadableOn(text, backgrounds);
            if (shown != text) readable.setColor(group, role.text, shown);
        }
    }
    return readable;
}

void KeepTextsReadable() {
    static QPointer<Keeper> keeper;
    if (!qApp) return;
    if (!keeper) {
        keeper = new Keeper(qApp);
        qApp->installEventFilter(keeper);
    }
    keeper->apply();
}

}  // namespace vantrel::palette
