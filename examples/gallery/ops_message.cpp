// The message dialog, the remembered answer and the one-line message boxes.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

namespace {

// A missing index yields an empty string, so short argument lists still reach the dialog.
QString arg(const QStringList &args, int i)
{
    return i < args.size() ? args.at(i) : QString();
}

// A message kind by number (0-4) or by name ("mtError").
TMsgDlgType dlgType(const QString &text)
{
    // A name's position in this list is cast straight to TMsgDlgType, so index 1 ("mtError")
    // becomes TMsgDlgType(1).
    static const QStringList names = {QStringLiteral("mtWarning"), QStringLiteral("mtError"),
                                      QStringLiteral("mtInformation"), QStringLiteral("mtConfirmation"),
                                      QStringLiteral("mtCustom")};
    bool ok = false;
    const int n = text.toInt(&ok);
    // A number is used only when it lies in 0 to 4. "7" falls through to the name search.
    if (ok && n >= 0 && n < names.size())
        return TMsgDlgType(n);
    for (int k = 0; k < names.size(); ++k) {
        // The comparison trims spaces and ignores case, so " MTERROR " gives index 1.
        if (names.at(k).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return TMsgDlgType(k);
    }
    // Any other text, including an empty one, becomes mtCustom.
    return mtCustom;
}

using Message3 = quint8 (TLumvar::*)(const QString &, const QString &, const QString &) const;

// Wraps the three-string message members. The quint8 result is printed as an int, so it appears as
// a number rather than a character.
GalleryOp message3(Message3 method)
{
    return [method](const QStringList &args, QTextStream &out) {
        out << int((Lumvar->*method)(arg(args, 0), arg(args, 1), arg(args, 2))) << "\n";
        return 0;
    };
}

const GalleryRegistrar
    form01Message("Form01Message", "Caption SMS Button1Caption Button2Caption Button3Caption DlgType CheckBoxCaption",
                  [](const QStringList &args, QTextStream &out) {
                      // DlgType is argument 5, decoded by dlgType. The result is printed as a
                      // number.
                      out << int(Lumvar->Form01Message(arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3),
                                                       arg(args, 4), dlgType(arg(args, 5)), arg(args, 6)))
                          << "\n";
                      return 0;
                  });

const GalleryRegistrar form01MessageConf("Form01MessageConf", "Caption SMS CheckBoxCaption",
                                         message3(&TLumvar::Form01MessageConf));
const GalleryRegistrar form01MessageError("Form01MessageError", "Caption SMS CheckBoxCaption",
                                          message3(&TLumvar::Form01MessageError));
const GalleryRegistrar form01MessageInfo("Form01MessageInfo", "Caption SMS CheckBoxCaption",
                                         message3(&TLumvar::Form01MessageInfo));

const GalleryRegistrar form01Button("Form01Button", "Value", [](const QStringList &args, QTextStream &) {
    // toUInt gives 0 for non-numbers, and conversion to quint8 keeps the value modulo 256, so
    // "300" sets 44.
    Lumvar->Form01Button(quint8(arg(args, 0).toUInt()));
    return 0;
});

// Prints the stored button value as a number.
const GalleryRegistrar form01ButtonValue("Form01ButtonValue", "", [](const QStringList &, QTextStream &out) {
    out << int(Lumvar->Form01ButtonValue()) << "\n";
    return 0;
});

const GalleryRegistrar messageBoxS("MessageBoxS", "[zagolowok] soobschenie",
                                   [](const QStringList &args, QTextStream &) {
                                       // Two or more arguments mean caption then message. With one
                                       // argument only the message is passed, and with none an
                                       // empty message.
                                       if (args.size() >= 2)
                                           Lumvar->MessageBoxS(args.at(0), args.at(1));
                                       else
                                           Lumvar->MessageBoxS(arg(args, 0));
                                       return 0;
                                   });

const GalleryRegistrar messageBoxI("MessageBoxI", "chislo", [](const QStringList &args, QTextStream &) {
    // Text that is not an integer is shown as 0.
    Lumvar->MessageBoxI(arg(args, 0).toInt());
    return 0;
});

const GalleryRegistrar messageBoxR("MessageBoxR", "chislo", [](const QStringList &args, QTextStream &) {
    QString text = arg(args, 0);
    text.replace(u',', u'.');
    Lumvar->MessageBoxR(text.toDouble());
    return 0;
});

const GalleryRegistrar messageBoxB("MessageBoxB", "bool", [](const QStringList &args, QTextStream &) {
    // galleryBool decides how the text maps to true or false.
    Lumvar->MessageBoxB(galleryBool(arg(args, 0)));
    return 0;
});

} // namespace
