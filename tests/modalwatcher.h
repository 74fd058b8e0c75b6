#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Answers every modal window that opens while it lives, as a person pressing
// Enter would, and keeps each window's caption and text (the library's
// message dialog shows its text in "Label1", its default button is "Button1").
// With tickCheckBox it ticks the dialog's "CheckBox1" first.
class ModalWatcher : public QObject
{
public:
    explicit ModalWatcher(bool tickCheckBox = false)
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this, tickCheckBox] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            captions << w->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                texts << box->text();
                if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->close();
                return;
            }
            auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
            texts << (label ? label->text() : w->windowTitle());
            if (auto *box = w->findChild<QCheckBox *>(QStringLiteral("CheckBox1")); box && tickCheckBox)
                box->setChecked(true);
            if (auto *b = w->findChild<QAbstractButton *>(QStringLiteral("Button1")))
                b->click();
            else
                w->close();
        });
        m_timer.start();
    }

    QStringList captions;
    QStringList texts;

private:
    QTimer m_timer;
};
