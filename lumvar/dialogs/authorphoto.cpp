/*
 * Shows the author's photos one at a time and cycles them on a click. photoLabel looks up the
 * "ImageFIO<k>" labels on NewForm, photo draws one of them through NewForm->picture, and count
 * finds the highest number that still exists. image builds a PhotoImage on a form and starts at
 * First. The form's i1 is the state shared between image and the click handler: image sets it and
 * each click moves it on.
 */
#include "lumvar/dialogs/authorphoto.h"

#include "lumvar/dialogs/tauthorbiography.h"

#include <QLabel>
#include <QMouseEvent>

namespace authorphoto {

namespace {

QLabel *photoLabel(int k)
{
    // With no NewForm every lookup fails, so photo returns a null pixmap and count returns First.
    return NewForm ? NewForm->findChild<QLabel *>(QStringLiteral("ImageFIO%1").arg(k)) : nullptr;
}

// A click is a press and a release of the left button on the image.
class PhotoImage : public QLabel
{
public:
    PhotoImage(TFormN &form, bool autoSize)
        : QLabel(&form)
        , m_form(form)
        , m_autoSize(autoSize)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Only a press that is a left press arms the click, and any other press disarms it.
        m_pressed = event->button() == Qt::LeftButton;
        QLabel::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must be a left release inside the label after an armed press, so dragging
        // off the image and letting go does nothing.
        const bool click =
            m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        QLabel::mouseReleaseEvent(event);
        if (click)
            showNext();
    }

private:
    void showNext()
    {
        const int n = count();
        // Past the last photo the number goes back to 1, not First. For example, with labels up to
        // ImageFIO8, i1 8 becomes 9, which is more than 8, so it is set to 1.
        if (++m_form.i1 > n)
            m_form.i1 = 1;
        setPixmap(photo(m_form.i1));
        if (m_autoSize)
            adjustSize();
    }

    TFormN &m_form;
    bool m_autoSize;
    bool m_pressed = false;
};

} // namespace

QPixmap photo(int k)
{
    QLabel *label = photoLabel(k);
    return label ? NewForm->picture(label) : QPixmap();
}

int count()
{
    int n = First;
    // Counting starts at First whether or not ImageFIO<First> exists, so the result is never below
    // First.
    while (photoLabel(n + 1))
        ++n;
    return n;
}

QLabel *image(TFormN &form, bool autoSize)
{
    auto *label = new PhotoImage(form, autoSize);
    label->setObjectName(QStringLiteral("Image"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setToolTip(Hint);
    form.i1 = First;
    const QPixmap first = photo(First);
    label->setPixmap(first);
    // The label is sized to the first photo; only autoSize lets later photos change that size.
    label->setGeometry(0, 0, first.width(), first.height());
    return label;
}

} // namespace authorphoto
