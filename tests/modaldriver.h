#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal window once it is shown: a dialog under test runs
// its own event loop, so the test reaches it from a timer inside that loop.
// `fired` tells whether a modal window appeared at all while the driver lived;
// `leftOpen` counts windows the action did not end, which the driver closed.
class ModalDriver : public QObject
{
public:
    explicit ModalDriver(std::function<void(QWidget *)> action)
        : m_action(std::move(action))
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            m_timer.stop();
            ++fired;
            QPointer<QWidget> guard(w);
            m_action(w);
            // An action that failed half-way must not leave the test waiting forever.
            if (guard && guard->isVisible()) {
                ++leftOpen;
                guard->close();
            }
        });
        m_timer.start();
    }

    int fired = 0;
    int leftOpen = 0;

private:
    std::function<void(QWidget *)> m_action;
    QTimer m_timer;
};
