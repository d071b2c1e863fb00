#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <functional>

namespace vantrel::access {

// An accessible interface that answers as Qt's own interface for the same object, except where a
// subclass answers otherwise. Qt's own classes for item views and combo boxes are not public, so
// they cannot be derived from; this one holds Qt's and passes everything on to it.
class Override : public QAccessibleInterface {
public:
    explicit Override(QAccessibleInterface* base);
    ~Override() override;

    bool isValid() const override { return base_->isValid(); }
    // Asked also while Qt's cache is taken down, when Qt's interface may be gone already.
    QObject* object() const override { return object_; }
    QWindow* window() const override { return base_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return base_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return base_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return base_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return base_->parent(); }
    QAccessibleInterface* child(int index) const override { return base_->child(index); }
    int childCount() const override { return base_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return base_->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return base_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { base_->setText(t, text); }
    QRect rect() const override { return base_->rect(); }
    QAccessible::Role role() const override { return base_->role(); }
    QAccessible::State state() const override { return base_->state(); }
    QColor foregroundColor() const override { return base_->foregroundColor(); }
    QColor backgroundColor() const override { return base_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return base_->interface_cast(type); }

protected:
    QAccessibleInterface* base() const { return base_; }

private:
    QAccessibleInterface* base_;
    QAccessible::Id baseId_;
    QPointer<QObject> object_;
};

// A caption as a screen reader speaks it: without its mnemonic's ampersand ("&&" is one).
QString StripMnemonic(const QString& caption);

// Objects whose class (by its Q_OBJECT name) is the one named get the interface make() builds
// over Qt's own one for them, Qt's own classes too. Called again for the same class, it keeps
// the first maker.
using OverrideMaker = std::function<Override*(QAccessibleInterface* base)>;
void InstallOverride(const char* className, OverrideMaker make);

}  // namespace vantrel::access
