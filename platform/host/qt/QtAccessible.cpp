/*
 * Exposes form windows and their nodes to assistive technology through Qt's accessibility
 * interfaces. The factory gives each form window's widget an interface whose children come from
 * the window's root node. Every node's children come from its own child list, turned into
 * interfaces through TQtWindow::AccessibleOf. Child lists are rebuilt on each query, so names,
 * bounds and roles are read from the nodes whenever Qt asks. Node interfaces have no QObject, so
 * their parent chain ends at the widget's interface.
 */
#include "platform/host/qt/QtAccessible.h"

#include "platform/host/qt/QtWindow.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

namespace {
// Only the four listed roles map across; None and any other value give NoRole.
QAccessible::Role RoleOf(THostAccessibleRole Role) {
    switch (Role) {
    case THostAccessibleRole::Window:
        return QAccessible::Window;
    case THostAccessibleRole::Graphic:
        return QAccessible::Graphic;
    case THostAccessibleRole::StaticText:
        return QAccessible::StaticText;
    case THostAccessibleRole::Button:
        return QAccessible::Button;
    case THostAccessibleRole::None:
        break;
    }
    return QAccessible::NoRole;
}

QString NameOf(const THostAccessible* Node) {
    // QString::fromStdString reads the node's name as UTF-8.
    return QString::fromStdString(Node->AccessibleName());
}

// A node's bounds on the screen.
QRect ScreenRect(const TQtWindow& Window, const THostAccessible* Node) {
    // Bounds are client coordinates of the window's widget. Only the top-left corner is mapped to
    // the screen, and the size carries over unchanged.
    const TRect bounds = Node->AccessibleBounds();
    return QRect(Window.Widget()->mapToGlobal(QPoint(bounds.Left, bounds.Top)),
                 QSize(bounds.Width(), bounds.Height()));
}

// The child lists of the window's interface and of the nodes' read alike.
class TChildren {
public:
    // The child list is copied once here, and a null node gives zero children. Callers build a
    // fresh TChildren per query, so the list is never older than that query.
    TChildren(TQtWindow& Window, const THostAccessible* Node)
        : FWindow(Window),
          FNodes(Node != nullptr ? Node->AccessibleChildren() : std::vector<THostAccessible*>{}) {}

    int Count() const { return static_cast<int>(FNodes.size()); }
    QAccessibleInterface* At(int Index) const {
        // An index out of range gives null rather than touching the vector.
        if (Index < 0 || Index >= Count())
            return nullptr;
        return FWindow.AccessibleOf(FNodes[static_cast<std::size_t>(Index)]);
    }
    int IndexOf(const QAccessibleInterface* Child) const {
        // A child is found by comparing it with the interface the window gives for each node, and
        // -1 means it is none of them.
        for (int i = 0; i < Count(); ++i)
            if (FWindow.AccessibleOf(FNodes[static_cast<std::size_t>(i)]) == Child)
                return i;
        return -1;
    }
    // The topmost child at a screen point: the last one in reading order.
    QAccessibleInterface* At(int X, int Y) const {
        // Scanning from the end means that, where children overlap, the later one wins: if
        // children 0 and 1 both hold the point, child 1 is returned.
        for (int i = Count() - 1; i >= 0; --i)
            if (ScreenRect(FWindow, FNodes[static_cast<std::size_t>(i)]).contains(X, Y))
                return At(i);
        return nullptr;
    }

private:
    TQtWindow& FWindow;
    std::vector<THostAccessible*> FNodes;
};

// The window's widget: its title and state as Qt knows them, the nodes as children.
class TQtFormAccessible : public QAccessibleWidget {
public:
    explicit TQtFormAccessible(TQtWindow& Window)
        : QAccessibleWidget(Window.Widget(), QAccessible::Window), FWindow(Window) {}

    int childCount() const override { return Children().Count(); }
    QAccessibleInterface* child(int Index) const override { return Children().At(Index); }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        return Children().IndexOf(Child);
    }
    QAccessibleInterface* childAt(int X, int Y) const override { return Children().At(X, Y); }

private:
    // The root may be null, and then the window reports no children.
    TChildren Children() const { return TChildren(FWindow, FWindow.AccessibleRoot()); }

    TQtWindow& FWindow;
};

// A node: a picture, a text, a button. Pictures are images to assistive technology, with
// their name as the image's description.
class TQtNodeAccessible : public QAccessibleInterface, public QAccessibleImageInterface {
public:
    TQtNodeAccessible(TQtWindow& Window, THostAccessible* Node) : FWindow(Window), FNode(Node) {}

    // The window deletes the interface with the node, so a live one is always valid.
    bool isValid() const override { return true; }
    // The node has no QObject, so none is given; its window is the form widget's native window.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FWindow.Widget()->windowHandle(); }

    QAccessibleInterface* parent() const override {
        // Top-level nodes name the widget's interface as their parent, which ties the node tree to
        // the window's interface.
        THostAccessible* parent = FNode->AccessibleParent();
        return parent != nullptr ? FWindow.AccessibleOf(parent)
                                 : QAccessible::queryAccessibleInterface(FWindow.Widget());
    }
    int childCount() const override { return Children().Count(); }
    QAccessibleInterface* child(int Index) const override { return Children().At(Index); }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        return Children().IndexOf(Child);
    }
    QAccessibleInterface* childAt(int X, int Y) const override { return Children().At(X, Y); }

    QString text(QAccessible::Text Type) const override {
        // Only the Name text is provided, and setText ignores changes because names come from the
        // node.
        return Type == QAccessible::Name ? NameOf(FNode) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return ScreenRect(FWindow, FNode); }
    QAccessible::Role role() const override { return RoleOf(FNode->AccessibleRole()); }
    QAccessible::State state() const override {
        QAccessible::State state;
        // Every role except Button is reported read-only.
        state.readOnly = FNode->AccessibleRole() != THostAccessibleRole::Button;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override {
        // Only Graphic nodes offer the image interface, so other nodes are never seen as images.
        if (Type == QAccessible::ImageInterface &&
            FNode->AccessibleRole() == THostAccessibleRole::Graphic)
            return static_cast<QAccessibleImageInterface*>(this);
        return nullptr;
    }

    QString imageDescription() const override { return NameOf(FNode); }
    // The image's size and position are those of the node's screen rectangle.
    QSize imageSize() const override { return rect().size(); }
    QPoint imagePosition() const override { return rect().topLeft(); }

private:
    TChildren Children() const { return TChildren(FWindow, FNode); }

    TQtWindow& FWindow;
    THostAccessible* FNode;
};
} // namespace

QAccessibleInterface* QtAccessibleFactory(const QString&, QObject* Object) {
    // Objects that are not form widgets get null, leaving their interface to Qt's other factories.
    if (TQtWindow* window = TQtWindow::OfWidget(Object))
        return new TQtFormAccessible(*window);
    return nullptr;
}

// The caller takes the new interface and registers it.
QAccessibleInterface* NewQtNodeAccessible(TQtWindow& Window, THostAccessible* Node) {
    return new TQtNodeAccessible(Window, Node);
}
