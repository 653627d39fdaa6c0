#pragma once

#include "platform/host/Host.h"

class QAccessibleInterface;
class QObject;
class QString;
class TQtWindow;

// Assistive technology's view of a form window through Qt's accessibility interfaces. The
// window's widget gets an interface whose children are the window's nodes (THostAccessible);
// each node gets one of its own, made when first asked for and registered with Qt, which
// the window deletes when the node or the window goes. Everything is read from the nodes
// whenever Qt asks, so nothing goes stale.

// Qt's accessibility factory for the widgets of form windows; the Qt host installs it.
QAccessibleInterface* QtAccessibleFactory(const QString& ClassName, QObject* Object);

// A new interface for a node of Window, for the window to register.
QAccessibleInterface* NewQtNodeAccessible(TQtWindow& Window, THostAccessible* Node);
