/*
 * keepHintsVisible installs one application-wide event filter, named so that later calls find it
 * and do nothing. The filter answers tooltip events itself by showing the widget's hint with no
 * timeout.
 */
#include "platform/widgets/hints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <climits>

namespace platform {

namespace {

class HintKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // Widgets with no hint, or with a positive duration of their own, are left to the default
        // handling.
        if (!w || w->toolTip().isEmpty() || w->toolTipDuration() > 0)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        // An INT_MAX duration keeps the hint from timing out; returning true stops the default
        // handling from showing it again.
        QToolTip::showText(help->globalPos(), w->toolTip(), w, QRect(), INT_MAX);
        return true;
    }
};

} // namespace

void keepHintsVisible()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString name = QStringLiteral("platform-hint-keeper");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *keeper = new HintKeeper(app);
    keeper->setObjectName(name);
    app->installEventFilter(keeper);
}

} // namespace platform
