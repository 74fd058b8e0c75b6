/*
 * Builds and runs a modal message box with a stock icon, a word-wrapped text, an optional
 * "remember" check box and up to three buttons. The given captions are closed up to the left, and
 * each button's modal result is its 1-based position after that step. With a check-box caption, a
 * stored nonzero answer is returned at once, without showing the window. When the box is checked
 * on close, the answer is stored for the next call. The Conf, Error and Info variants only fix the
 * captions and the dialog type.
 */
#include "lumvar/dialogs/formlayout.h"

#include "platform/widgets/sound.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <optional>

// Object names of the window and its controls, for handlers and tests:
// "Form01Message", "Image1" (absent for mtCustom), "Label1", "CheckBox1"
// (only with a check box caption), "Button1" … "Button3" (as many as there are
// captions after compaction).

using formlayout::ButtonHeight;
using formlayout::ButtonWidth;

namespace {

// mtCustom gets no icon, so no "Image1" is created and the text starts at x 8 instead of 48.
std::optional<QStyle::StandardPixmap> stockIcon(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case mtCustom:
        break;
    }
    return std::nullopt;
}

std::optional<platform::SystemSound> stockSound(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return platform::SystemSound::Warning;
    case mtError:
        return platform::SystemSound::Error;
    case mtInformation:
        return platform::SystemSound::Information;
    case mtConfirmation:
        return platform::SystemSound::Question;
    case mtCustom:
        break;
    }
    return std::nullopt;
}

} // namespace

quint8 TLumvar::Form01Message(const QString &Caption, const QString &SMS, const QString &Button1Caption,
                              const QString &Button2Caption, const QString &Button3Caption, TMsgDlgType DlgType,
                              const QString &CheckBoxCaption) const
{
    const bool hasCheckBox = !CheckBoxCaption.isEmpty();
    if (hasCheckBox) {
        // A remembered answer of 0 counts as none, so the dialog is still shown.
        const quint8 remembered = lumvar::form01ButtonValue();
        if (remembered > 0)
            return remembered;
    }

    // The captions given close up to the left; none at all gives one "OK".
    QString captions[3] = {Button1Caption, Button2Caption, Button3Caption};
    // The loop runs again while the first caption is still empty. For ("", "", "C"), pass one
    // gives ("", "C", ""), and pass two gives ("C", "", ""). For all three empty, the first pass
    // sets "OK" and the loop stops.
    do {
        if (captions[0].isEmpty()) {
            captions[0] = captions[1];
            captions[1] = captions[2];
            captions[2].clear();
        }
        if (captions[1].isEmpty()) {
            captions[1] = captions[2];
            captions[2].clear();
        }
        if (captions[0].isEmpty() && captions[1].isEmpty() && captions[2].isEmpty())
            captions[0] = QStringLiteral("OK");
    } while (captions[0].isEmpty());

    TFormN form;
    form.setObjectName(QStringLiteral("Form01Message"));
    form.setWindowTitle(Form0Caption(Caption));

    const std::optional<QStyle::StandardPixmap> icon = stockIcon(DlgType);
    if (icon) {
        auto *image = new QLabel(&form);
        image->setObjectName(QStringLiteral("Image1"));
        image->setGeometry(8, 8, 32, 32);
        image->setAttribute(Qt::WA_TranslucentBackground);
        image->setPixmap(form.style()->standardIcon(*icon, nullptr, &form).pixmap(32, 32));
    }

    // Left of the text there is room for the 32-pixel icon at x 8, plus an 8-pixel gap.
    const QLabel *label = formlayout::messageLabel(form, SMS, formlayout::LabelWrapWidth, icon ? 48 : 8);

    // The window is at least 256 wide, or the text's right edge plus an 8-pixel margin if that is
    // wider.
    const int clientWidth = std::max(256, label->x() + label->width() + 8);
    int y = label->y() + label->height() + 8;
    // The buttons never go above the icon's bottom edge (8 + 32 + 8).
    if (icon)
        y = std::max(y, 48);

    QCheckBox *checkBox = nullptr;
    if (hasCheckBox) {
        checkBox = new QCheckBox(CheckBoxCaption, &form);
        checkBox->setObjectName(QStringLiteral("CheckBox1"));
        // As wide as a long message; the window does not grow for it.
        checkBox->setGeometry(8, y, 600, checkBox->sizeHint().height());
        checkBox->setChecked(false);
        y = checkBox->y() + checkBox->height() + 8;
    }

    // This centres the row of buttons. Each extra caption moves the start left by half a button
    // plus half the 8-pixel gap, so three buttons start at clientWidth/2 − 1.5·ButtonWidth − 8.
    int x = (clientWidth - ButtonWidth) / 2;
    for (int i = 1; i < 3; ++i) {
        if (!captions[i].isEmpty())
            x -= ButtonWidth / 2 + 4;
    }
    QPushButton *first = nullptr;
    for (int i = 0; i < 3; ++i) {
        if (captions[i].isEmpty())
            continue;
        QPushButton *button = formlayout::button(form, captions[i], QStringLiteral("Button%1").arg(i + 1), x, y);
        // The result is i + 1 after compaction. With captions ("", "No", "") the single "No"
        // button returns 1.
        form.setModalResult(button, i + 1);
        if (!first) {
            first = button;
            button->setDefault(true);
        }
        x += ButtonWidth + 8;
    }
    form.setClientSize(clientWidth, y + ButtonHeight + 8);

    // Focus goes to the first control in creation order, as the tab order has it.
    if (checkBox)
        checkBox->setFocus();
    else
        first->setFocus();

    // The sound plays before the window is shown, so it does not wait for the modal loop.
    if (const std::optional<platform::SystemSound> sound = stockSound(DlgType))
        platform::playSystemSound(*sound);
    const int result = form.showModal();
    // A close without a button, such as the window's close box, gives some other result, and that
    // becomes 0.
    const quint8 answer = result >= 1 && result <= 3 ? quint8(result) : quint8(0);

    // The answer is stored even when it is 0. A stored 0 does not stop the dialog from showing
    // next time.
    if (checkBox && checkBox->isChecked())
        lumvar::setForm01Button(answer);
    return answer;
}

// The "Да" button returns 1 and the "Нет" button returns 2.
quint8 TLumvar::Form01MessageConf(const QString &Caption, const QString &SMS, const QString &CheckBoxCaption) const
{
    return Form01Message(Caption, SMS, QStringLiteral("Да"), QStringLiteral("Нет"), QString(), mtConfirmation,
                         CheckBoxCaption);
}

quint8 TLumvar::Form01MessageError(const QString &Caption, const QString &SMS, const QString &CheckBoxCaption) const
{
    return Form01Message(Caption, SMS, QStringLiteral("OK"), QString(), QString(), mtError, CheckBoxCaption);
}

quint8 TLumvar::Form01MessageInfo(const QString &Caption, const QString &SMS, const QString &CheckBoxCaption) const
{
    return Form01Message(Caption, SMS, QStringLiteral("OK"), QString(), QString(), mtInformation, CheckBoxCaption);
}
