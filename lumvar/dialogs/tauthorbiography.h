#pragma once

#include "lumvar/datetime/tdatetime.h"
#include "lumvar/dialogs/tformn.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTimer;
namespace platform {
class HtmlView;
} // namespace platform

// Holds the pictures of the author windows: eight auto-sized images
// "ImageFIO1" ... "ImageFIO8", drawn in code. Few runs ever show one, so
// each is drawn when first asked for through picture(), not at start.
class TNewForm : public QWidget
{
    Q_OBJECT

public:
    explicit TNewForm(QWidget *parent = nullptr);

    // The picture `image` shows, drawn into it first if it is one of the
    // form's own not drawn yet; null for no image.
    QPixmap picture(QLabel *image) const;

private:
    QFont m_font;
};

// The hidden author window. It opens (modally, just after a tick of its key
// watcher) when the secret key sequence is typed into one of the program's
// own windows, with less than five seconds between accepted keys; Shift+Esc
// closes it again. Only keys the program itself receives are watched.
class TAuthorBiography : public TFormN
{
    Q_OBJECT

public:
    // The secret sequence, ours to choose: Shift held with the first letter,
    // then the other six letters of "QUILOMB", then the first eight digits of
    // pi, each from the main row or the keypad.
    static constexpr int KeyCount = 15;
    static constexpr std::array<int, KeyCount> SecretKeys = {Qt::Key_Q, Qt::Key_U, Qt::Key_I, Qt::Key_L, Qt::Key_O,
                                                             Qt::Key_M, Qt::Key_B, Qt::Key_3, Qt::Key_1, Qt::Key_4,
                                                             Qt::Key_1, Qt::Key_5, Qt::Key_9, Qt::Key_2, Qt::Key_6};

    // Builds the hidden window (CreateForm) and starts its key watcher.
    explicit TAuthorBiography(QWidget *parent = nullptr);
    ~TAuthorBiography() override;

    QList<bool> Key;   // progress through SecretKeys, one flag a step
    TDateTime DT = 0;  // when the last key was accepted
    bool AWeb = false; // the biography has been loaded into Web
    platform::HtmlView *Web = nullptr;

    // Test seam: the key watcher reads the time from `clock` instead of the
    // local time; an empty function restores it. Never used by the product.
    void setClock(std::function<TDateTime()> clock);

private:
    class KeyRecorder;

    void build();
    void startWatcher();
    void watchKeys();
    TDateTime now() const;

    KeyRecorder *m_keys = nullptr;
    QTimer *m_timer = nullptr;
    std::function<TDateTime()> m_clock;
};

// The biography shown in the author window.
QString authorBiographyHtml();

// Created by the library's start-up.
extern TNewForm *NewForm;
extern TAuthorBiography *AuthorBiography;
