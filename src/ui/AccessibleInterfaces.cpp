#include "ui/AccessibleInterfaces.h"

#include "ui/ReportListAccessible.h"
#include "ui/ReportListView.h"

#include <QAccessibleWidget>

namespace fennaway {
namespace {

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String(ReportListView::staticMetaObject.className()))
        return new ReportListAccessible(static_cast<ReportListView*>(widget));
    // Qt makes a plain widget a client area, whatever it stands for; a top-level one of our
    // own classes is a window the user moves between.
    if (widget->isWindow() && object->metaObject()->className() == className &&
        object->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace fennaway
