// The check-list, file list and folder tree dialogs.
//
// A string-list argument (Items) is one text whose lines are the items:
// split it at newlines, as in  lumvar-gallery Form04CheckListBox "" "" $'a\nb|c' '|'.
// Checkeds is one character per item, "1" or "t" ticked, anything else not:
// "101" ticks the first and the third. Sep is the argument's first character
// ("|" when empty). In/out arguments are printed after the result, in order.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

namespace {

// A missing index yields an empty string instead of failing. With three arguments, arg(args, 3) is
// "" and Sep falls back to "|".
QString arg(const QStringList &args, int i)
{
    return i < args.size() ? args.at(i) : QString();
}

// Only the first character counts: ",;" gives ','. An empty text gives '|'.
QChar sep(const QString &text)
{
    return text.isEmpty() ? QChar(u'|') : text.front();
}

// Yields one flag per character of the text, not per item. "1T0x" gives true, true, false, false,
// whatever the number of items.
QList<bool> checkeds(const QString &text)
{
    QList<bool> flags;
    for (QChar c : text)
        flags << (c == u'1' || c.toLower() == u't');
    return flags;
}

// The empty check returns no items, where split would give one empty item. The text "a\nb|c" gives
// "a" and "b|c", since "|" is not split here.
TStringList items(const QString &text)
{
    return text.isEmpty() ? TStringList() : text.split(u'\n');
}

// Prints the boolean results as words rather than 1 or 0.
const char *boolText(bool b)
{
    return b ? "true" : "false";
}

// No argument counts are given, so missing arguments read as empty through arg.
const GalleryRegistrar
    form04CheckListBox("Form04CheckListBox", "Caption SMS Items Sep [Checkeds]  (Items: one item a line)",
                       [](const QStringList &args, QTextStream &out) {
                           // Five or more arguments pick the overload with ticks. Checkeds
                           // (argument 4) is passed before Sep (argument 3), unlike the order on
                           // the command line.
                           if (args.size() > 4)
                               out << Lumvar->Form04CheckListBox(arg(args, 0), arg(args, 1), items(arg(args, 2)),
                                                                 checkeds(arg(args, 4)), sep(arg(args, 3)))
                                   << "\n";
                           else
                               out << Lumvar->Form04CheckListBox(arg(args, 0), arg(args, 1), items(arg(args, 2)),
                                                                 sep(arg(args, 3)))
                                   << "\n";
                           return 0;
                       });

// Same as Form04CheckListBox, but the list is passed as one raw string for the call to split at
// Sep.
const GalleryRegistrar form04CheckListBoxList(
    "Form04CheckListBoxList", "Caption SMS List Sep [Checkeds]  (List: one text split at Sep)",
    [](const QStringList &args, QTextStream &out) {
        if (args.size() > 4)
            out << Lumvar->Form04CheckListBox(arg(args, 0), arg(args, 1), arg(args, 2), checkeds(arg(args, 4)),
                                              sep(arg(args, 3)))
                << "\n";
        else
            out << Lumvar->Form04CheckListBox(arg(args, 0), arg(args, 1), arg(args, 2), sep(arg(args, 3))) << "\n";
        return 0;
    });

// TypeDir is turned into a boolean by galleryBool; the other arguments pass through as text.
const GalleryRegistrar form04CheckFileListBox("Form04CheckFileListBox", "Caption SMS TypeDir Directory Mask",
                                              [](const QStringList &args, QTextStream &out) {
                                                  out << Lumvar->Form04CheckFileListBox(arg(args, 0), arg(args, 1),
                                                                                        galleryBool(arg(args, 2)),
                                                                                        arg(args, 3), arg(args, 4))
                                                      << "\n";
                                                  return 0;
                                              });

// Both TypeDir and Review go through galleryBool.
const GalleryRegistrar form05FileListBox("Form05FileListBox", "Caption SMS TypeDir Directory Mask Review",
                                         [](const QStringList &args, QTextStream &out) {
                                             out << Lumvar->Form05FileListBox(arg(args, 0), arg(args, 1),
                                                                              galleryBool(arg(args, 2)), arg(args, 3),
                                                                              arg(args, 4), galleryBool(arg(args, 5)))
                                                 << "\n";
                                             return 0;
                                         });

// f is passed by reference, so printing it after the call shows what Form05ExtractFileName left in
// it.
const GalleryRegistrar form05ExtractFileName("Form05ExtractFileName", "f",
                                             [](const QStringList &args, QTextStream &out) {
                                                 QString f = arg(args, 0);
                                                 Lumvar->Form05ExtractFileName(f);
                                                 out << f << "\n";
                                                 return 0;
                                             });

// The result is printed first, then the directory the call may have changed.
const GalleryRegistrar form06ShellTreeViewDir("Form06ShellTreeViewDir", "Caption SMS DirName",
                                              [](const QStringList &args, QTextStream &out) {
                                                  QString dir = arg(args, 2);
                                                  const bool ok =
                                                      Lumvar->Form06ShellTreeViewDir(arg(args, 0), arg(args, 1), dir);
                                                  out << boolText(ok) << "\n" << dir << "\n";
                                                  return 0;
                                              });

// Prints the result, then the directory and the file name in argument order, each possibly changed
// by the call.
const GalleryRegistrar form06ShellTreeViewDirFile("Form06ShellTreeViewDirFile", "Caption SMS DirName FileName",
                                                  [](const QStringList &args, QTextStream &out) {
                                                      QString dir = arg(args, 2);
                                                      QString file = arg(args, 3);
                                                      const bool ok = Lumvar->Form06ShellTreeViewDirFile(
                                                          arg(args, 0), arg(args, 1), dir, file);
                                                      out << boolText(ok) << "\n" << dir << "\n" << file << "\n";
                                                      return 0;
                                                  });

// Prints the result, then the file name as the call left it.
const GalleryRegistrar form06ShellTreeViewFile("Form06ShellTreeViewFile", "Caption SMS FileName",
                                               [](const QStringList &args, QTextStream &out) {
                                                   QString file = arg(args, 2);
                                                   const bool ok = Lumvar->Form06ShellTreeViewFile(arg(args, 0),
                                                                                                   arg(args, 1), file);
                                                   out << boolText(ok) << "\n" << file << "\n";
                                                   return 0;
                                               });

} // namespace
