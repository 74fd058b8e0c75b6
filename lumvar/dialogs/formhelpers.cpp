/*
 * Places and sizes forms within the platform work area, and handles small form chores: captions,
 * closing on Esc, flag lists read as progress through a sequence, and icons for file list boxes.
 * FormPositionCenter and both FormSetBounds overloads add the frame margins to get the outer
 * window size, then let fitInto keep that rectangle inside the work area. FileListBoxObjects gives
 * each row an icon through smallIcon, using the box's directory joined to the row's text. With
 * TypeDir it also strips the "[...]" brackets and drops the "." and ".." entries.
 */
#include "lumvar/core/lumvar.h"

#include "platform/os/apptitle.h"
#include "platform/os/pathdelim.h"
#include "platform/widgets/filelistbox.h"
#include "platform/widgets/workarea.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace {

// Icon side in pixels; FileListBoxObjects sets the row height one pixel taller, 17.
constexpr int IconSize = 16;

// A file's small icon; the name may carry the list box's "[...]" around its
// last element, which the second try drops.
QPixmap smallIcon(const QString &fullName)
{
    QString name = fullName;
    QFileInfo info(name);
    // The name is rewritten only when it is neither a file nor a symlink as given: with "/" as
    // delimiter, "/home/[docs]" becomes "/home/docs".
    if (!info.exists() && !info.isSymLink()) {
        if (name.endsWith(u']'))
            name.chop(1);
        // With no delimiter, lastIndexOf gives -1, so slash + 1 is 0 and a leading "[" is checked.
        const qsizetype slash = name.lastIndexOf(platform::PathDelim);
        if (slash + 1 < name.size() && name.at(slash + 1) == u'[')
            name.remove(slash + 1, 1);
        info = QFileInfo(name);
    }
    // A name that still matches nothing gets a fully transparent bitmap, so every row keeps an
    // icon slot of the same size.
    QPixmap bitmap(IconSize, IconSize);
    bitmap.fill(Qt::transparent);
    if (!info.exists() && !info.isSymLink())
        return bitmap;
    // The provider is built on the first call and kept for every later one.
    static const QFileIconProvider provider;
    const QIcon icon = provider.icon(info);
    QPainter painter(&bitmap);
    icon.paint(&painter, QRect(0, 0, IconSize, IconSize), Qt::AlignLeft | Qt::AlignTop);
    return bitmap;
}

} // namespace

// An empty caption gives the application title, and a leading "+" appends the rest to it:
// "+Search" gives "<title>: Search". Any other caption is returned unchanged.
QString TLumvar::Form0Caption(const QString &Caption) const
{
    if (Caption.isEmpty())
        return platform::applicationTitle();
    if (Caption.front() == u'+')
        return platform::applicationTitle() + QStringLiteral(": ") + Caption.mid(1);
    return Caption;
}

void TLumvar::FormPositionCenter(QWidget *Form) const
{
    if (!Form)
        return;
    const QRect area = platform::workArea();
    // Centering uses the outer size. In a 1920×1040 area at (0,0), an 800×600 window goes to (560,
    // 220).
    const QSize size = Form->size().grownBy(platform::frameMargins(Form));
    // A form larger than the area starts at its left and top edges, never off the screen.
    const QRect outer(area.width() / 2 + area.left() - size.width() / 2,
                      area.height() / 2 + area.top() - size.height() / 2, size.width(), size.height());
    Form->move(platform::fitInto(outer, area, false).topLeft());
}

void TLumvar::FormSetBounds(QWidget *Form, int FLeft, int FTop) const
{
    if (!Form)
        return;
    // The current client size plus the frame is the outer size, so the form keeps its size and
    // only moves.
    const QSize size = Form->size().grownBy(platform::frameMargins(Form));
    FormSetBounds(Form, FLeft, FTop, size.width(), size.height());
}

void TLumvar::FormSetBounds(QWidget *Form, int FLeft, int FTop, int FWidth, int FHeight) const
{
    if (!Form)
        return;
    // Width and height are the outer size, cut to the work area so that the
    // whole window stays reachable; the client area gets what the frame leaves.
    const QRect outer = platform::fitInto(QRect(FLeft, FTop, FWidth, FHeight), platform::workArea(), true);
    const QMargins frame = platform::frameMargins(Form);
    // std::max keeps the client size at zero or above when the clamped rectangle is smaller than
    // the frame.
    const QSize client(std::max(0, outer.width() - frame.left() - frame.right()),
                       std::max(0, outer.height() - frame.top() - frame.bottom()));
    // Equal minimum and maximum sizes would hold resize at the old size, so setFixedSize moves
    // both limits to the new size.
    if (Form->minimumSize() == Form->maximumSize())
        Form->setFixedSize(client); // a dialog border keeps its fixed size, but a new one
    else
        Form->resize(client);
    Form->move(outer.topLeft());
}

void TLumvar::FormKeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift) const
{
    (void)Shift;
    // Shift is ignored, so Shift+Esc also closes the form.
    constexpr quint16 VkEscape = 27;
    auto *form = qobject_cast<QWidget *>(Sender);
    // Only a top-level window is closed; Esc reported for a child widget does nothing.
    if (Key == VkEscape && form && form->isWindow())
        form->close();
}

// True when every flag from Pos0 through Pos1 is set. The range is clipped to the list, so (0, 99)
// on 15 flags checks 0..14, and an empty or reversed range gives true.
bool TLumvar::KeyState(const QList<bool> &Key, int Pos0, int Pos1) const
{
    const int last = int(Key.size()) - 1;
    Pos0 = std::max(Pos0, 0);
    Pos1 = std::min(Pos1, last);
    for (int i = Pos0; i <= Pos1; ++i) {
        if (!Key.at(i))
            return false;
    }
    return true;
}

bool TLumvar::KeyState(const QList<bool> &Key, int Pos1) const
{
    // Checks the flags from the first one through Pos1.
    return KeyState(Key, 0, Pos1);
}

void TLumvar::KeyState(QList<bool> *Key, bool Value) const
{
    if (!Key)
        return;
    // Sets every flag to Value; a null list is left alone.
    std::fill(Key->begin(), Key->end(), Value);
}

void TLumvar::FileListBoxObjects(TFileListBox *FileListBox, bool TypeDir) const
{
    if (!FileListBox)
        return;
    QString directory = FileListBox->directory();
    NFile().DirSlash(directory, platform::PathDelim, true);
    // Walking from the last row down lets takeItem remove rows without shifting the rows still to
    // visit.
    for (int i = FileListBox->count() - 1; i >= 0; --i) {
        QListWidgetItem *item = FileListBox->item(i);
        item->setIcon(QIcon(smallIcon(directory + item->text())));
        if (TypeDir) {
            QString name = item->text();
            if (name.startsWith(u'['))
                name.remove(0, 1);
            if (name.endsWith(u']'))
                name.chop(1);
            // "[docs]" becomes "docs", while "[.]", "[..]" and "[]" are removed.
            if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
                // takeItem hands the item over to the caller, so it is deleted here.
                delete FileListBox->takeItem(i);
                continue;
            }
            item->setText(name);
        }
    }
    FileListBox->setItemHeight(IconSize + 1);
    FileListBox->viewport()->update();
}
