// The selection dialog and its families, arguments in the operation's order;
// the list is one "|"-separated argument, and a SEP argument picks the form
// for a separated string (the list is then split at SEP by the dialog):
//   lumvar-gallery Form03Selection TYPES CAPTION SMS SL INDEX TEXT COUNT1
//   lumvar-gallery Form03Selection TYPES CAPTION SMS LIST INDEX TEXT SEP COUNT1
// TYPES 0 is the editable drop-down, 1 the list box, anything else no list.
// Form03Selection prints the resulting index and text, one a line; the
// families print their one result.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

#include <climits>

namespace {

const char *const Usage = "TYPES CAPTION SMS SL INDEX TEXT COUNT1 | TYPES CAPTION SMS LIST INDEX TEXT SEP COUNT1";

struct Call
{
    quint8 types = 0;
    QString caption, sms;
    QStringList sl;
    QString list;
    bool separated = false;
    QChar sep;
    int index = -1;
    QString text;
    bool count1 = false;
};

Call read(const QStringList &args)
{
    Call c;
    c.types = quint8(gallery::integer(args, 0, 0, 255));
    c.caption = gallery::text(args, 1);
    c.sms = gallery::text(args, 2);
    c.index = int(gallery::integer(args, 4, INT_MIN, INT_MAX));
    c.text = gallery::text(args, 5);
    c.separated = args.size() == 8;
    if (c.separated) {
        c.list = gallery::text(args, 3);
        c.sep = gallery::character(args, 6);
        c.count1 = gallery::boolean(args, 7);
    } else {
        c.sl = gallery::list(args, 3);
        c.count1 = gallery::boolean(args, 6);
    }
    return c;
}

const GalleryRegistrar selection("Form03Selection", Usage, 7, 8, [](const QStringList &args, QTextStream &out) {
    Call c = read(args);
    if (c.separated)
        Lumvar->Form03Selection(c.types, c.caption, c.sms, c.list, c.index, c.text, c.sep, c.count1);
    else
        Lumvar->Form03Selection(c.types, c.caption, c.sms, c.sl, c.index, c.text, c.count1);
    out << c.index << "\n" << c.text << "\n";
    return 0;
});

// One family: the same arguments, one result.
template<typename R>
GalleryOp family(R (TLumvar::*listForm)(quint8, const QString &, const QString &, const TStringList &, int,
                                        const QString &, bool) const,
                 R (TLumvar::*separatedForm)(quint8, const QString &, const QString &, const QString &, int,
                                             const QString &, QChar, bool) const)
{
    return [listForm, separatedForm](const QStringList &args, QTextStream &out) {
        const Call c = read(args);
        out << (c.separated
                    ? (Lumvar->*separatedForm)(c.types, c.caption, c.sms, c.list, c.index, c.text, c.sep, c.count1)
                    : (Lumvar->*listForm)(c.types, c.caption, c.sms, c.sl, c.index, c.text, c.count1))
            << "\n";
        return 0;
    };
}

const GalleryRegistrar index("Form03SelectionIndex", Usage, 7, 8,
                             family(&TLumvar::Form03SelectionIndex, &TLumvar::Form03SelectionIndex));
const GalleryRegistrar string("Form03SelectionString", Usage, 7, 8,
                              family(&TLumvar::Form03SelectionString, &TLumvar::Form03SelectionString));
const GalleryRegistrar text("Form03SelectionText", Usage, 7, 8,
                            family(&TLumvar::Form03SelectionText, &TLumvar::Form03SelectionText));

} // namespace
