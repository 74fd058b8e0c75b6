// The input dialog and its shortcuts, arguments in the operation's order
// (an array is one "|"-separated argument). The number of arguments picks
// the overload:
//   lumvar-gallery Form02Input CAPTION SMS
//   lumvar-gallery Form02Input CAPTION SMS MEDITTEXT MEDITMASK MPASSWORDCHAR
//   lumvar-gallery Form02Input CAPTION SMS MEDITTEXT MEDITMASK MPASSWORDCHAR BUTTONCAPTION I1
// A shell cannot pass click handlers: in the last form every row with a
// button caption gets one that writes that caption into the row's field.
// Lists print one line per field and nothing after a refusal.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

#include <QLineEdit>
#include <QWidget>

namespace {

using gallery::text;

using OneValue = QString (TLumvar::*)(const QString &, const QString &, const QString &) const;

// Wraps a TLumvar member that takes three strings and returns one into a gallery op. The op passes
// arguments 0, 1 and 2 and prints the returned string on a single line.
GalleryOp oneValue(OneValue method)
{
    // The member pointer is captured by value, so the returned lambda stays usable after oneValue
    // returns.
    return [method](const QStringList &args, QTextStream &out) {
        // ->* binds the stored member pointer to the global Lumvar object; the three text
        // arguments are passed in the order they appear on the command line.
        out << (Lumvar->*method)(text(args, 0), text(args, 1), text(args, 2)) << "\n";
        return 0;
    };
}

// Writes the button's caption into the field of its row.
void fillRow(QObject *Sender)
{
    // Sender may be any QObject. When it is not a widget, qobject_cast yields null and the handler
    // does nothing.
    auto *button = qobject_cast<QWidget *>(Sender);
    if (!button)
        return;
    // The row is whatever follows the "FormButton" prefix of the button's name: "FormButton3"
    // gives "3", and the field then looked up is "FormMaskEdit3".
    const QString row = button->objectName().mid(QStringLiteral("FormButton").size());
    // window() widens the search to the whole dialog rather than the button's parent. If no line
    // edit has the matching name, the click changes nothing.
    if (auto *edit = button->window()->findChild<QLineEdit *>(QStringLiteral("FormMaskEdit") + row))
        edit->setText(button->property("text").toString());
}

// Registered with 2 to 7 arguments, but only counts 2, 5 and 7 match an overload below.
const GalleryRegistrar input("Form02Input",
                             "CAPTION SMS [MEDITTEXT MEDITMASK MPASSWORDCHAR [BUTTONCAPTION I1]]  (arrays: a|b|c)", 2,
                             7, [](const QStringList &args, QTextStream &out) {
                                 // sl collects the dialog's results. It is printed once after
                                 // whichever overload ran.
                                 TStringList sl;
                                 // Argument 1 is read as a "|"-separated list for every overload,
                                 // so "a|b" gives two message lines.
                                 const QStringList sms = gallery::list(args, 1);
                                 if (args.size() == 2) {
                                     // Shortest form: caption and messages only.
                                     Lumvar->Form02Input(text(args, 0), sms, sl);
                                 } else if (args.size() == 5) {
                                     // Argument 4 is read as characters, one password character
                                     // per row.
                                     Lumvar->Form02Input(text(args, 0), sms, gallery::list(args, 2),
                                                         gallery::list(args, 3), gallery::characters(args, 4), sl);
                                 } else if (args.size() == 7) {
                                     // Captions and click handlers are built in the same order, so
                                     // handler k belongs to the button captioned captions[k].
                                     const QStringList captions = gallery::list(args, 5);
                                     // The bounds 0 and 255 passed to gallery::integer are what
                                     // make the cast to quint8 fit.
                                     const auto i1 = quint8(gallery::integer(args, 6, 0, 255));
                                     QList<TNotifyEvent> clicks;
                                     // An empty caption gets a default-constructed TNotifyEvent
                                     // instead of fillRow. For "OK||Clear" the handlers are
                                     // fillRow, none, fillRow.
                                     for (const QString &caption : captions)
                                         clicks << (caption.isEmpty() ? TNotifyEvent() : TNotifyEvent(fillRow));
                                     Lumvar->Form02Input(text(args, 0), sms, gallery::list(args, 2),
                                                         gallery::list(args, 3), gallery::characters(args, 4), captions,
                                                         clicks, sl, i1);
                                 } else {
                                     // Counts 3, 4 and 6 pass the registrar's 2-to-7 range but
                                     // match no overload, so they are rejected here.
                                     throw GalleryUsageError();
                                 }
                                 // Printing happens only when the dialog call returned normally.
                                 gallery::print(out, sl);
                                 return 0;
                             });

// PASSWORDCHAR is read as one character through gallery::character. The other four arguments go
// through as text.
const GalleryRegistrar inputText("Form02InputText", "CAPTION SMS EDITTEXT EDITMASK PASSWORDCHAR", 5, 5,
                                 [](const QStringList &args, QTextStream &out) {
                                     const QChar password = gallery::character(args, 4);
                                     out << Lumvar->Form02InputText(text(args, 0), text(args, 1), text(args, 2),
                                                                    text(args, 3), password)
                                         << "\n";
                                     return 0;
                                 });

// These three operations share the three-string signature, so each reuses oneValue.
const GalleryRegistrar inputPassword("Form02InputPassword", "CAPTION SMS EDITTEXT", 3, 3,
                                     oneValue(&TLumvar::Form02InputPassword));
const GalleryRegistrar inputDirName("Form02InputDirName", "CAPTION SMS EDITTEXT", 3, 3,
                                    oneValue(&TLumvar::Form02InputDirName));
const GalleryRegistrar inputFileName("Form02InputFileName", "CAPTION SMS EDITTEXT", 3, 3,
                                     oneValue(&TLumvar::Form02InputFileName));

// EDITTEXT is parsed as a whole number before the dialog opens and becomes its starting value.
const GalleryRegistrar inputNumber("Form02InputNumber", "CAPTION SMS EDITTEXT  (EDITTEXT: a whole number)", 3, 3,
                                   [](const QStringList &args, QTextStream &out) {
                                       const qint64 start = gallery::integer(args, 2);
                                       out << Lumvar->Form02InputNumber(text(args, 0), text(args, 1), start) << "\n";
                                       return 0;
                                   });

// The only operation here that takes a single argument.
const GalleryRegistrar inputName("Form02InputName", "FIO", 1, 1, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->Form02InputName(text(args, 0)) << "\n";
    return 0;
});

// Accepts 0 to 3 arguments. A single argument matches no overload and falls to the usage error.
const GalleryRegistrar inputDirFileName("Form02InputDirFileName", "[CAPTION SMS [EDITTEXT]]  (arrays: a|b)", 0, 3,
                                        [](const QStringList &args, QTextStream &out) {
                                            // sl receives the chosen entries and is printed one
                                            // per line.
                                            TStringList sl;
                                            if (args.size() == 0)
                                                Lumvar->Form02InputDirFileName(sl);
                                            else if (args.size() == 2)
                                                Lumvar->Form02InputDirFileName(text(args, 0), gallery::list(args, 1),
                                                                               sl);
                                            else if (args.size() == 3)
                                                Lumvar->Form02InputDirFileName(text(args, 0), gallery::list(args, 1),
                                                                               gallery::list(args, 2), sl);
                                            else
                                                throw GalleryUsageError();
                                            // Reached only after one of the three overloads ran.
                                            gallery::print(out, sl);
                                            return 0;
                                        });

} // namespace
