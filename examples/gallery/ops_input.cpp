// The input dialog and its shortcuts. Lists print one line per field and
// nothing after a refusal; the one-value forms print their one result.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

namespace {

QString arg(const QStringList &args, int i)
{
    return args.value(i);
}

void printLines(QTextStream &out, const TStringList &sl)
{
    for (const QString &line : sl)
        out << line << "\n";
}

using OneValue = QString (TLumvar::*)(const QString &, const QString &, const QString &) const;

GalleryOp oneValue(OneValue method)
{
    return [method](const QStringList &args, QTextStream &out) {
        out << (Lumvar->*method)(arg(args, 0), arg(args, 1), arg(args, 2)) << "\n";
        return 0;
    };
}

const GalleryRegistrar input("input", "CAPTION SMS1 [SMS2 ...]", [](const QStringList &args, QTextStream &out) {
    TStringList sl;
    Lumvar->Form02Input(arg(args, 0), args.mid(1), sl);
    printLines(out, sl);
    return 0;
});

const GalleryRegistrar
    inputText("Form02InputText", "CAPTION SMS TEXT MASK [PASSWORDCHAR]", [](const QStringList &args, QTextStream &out) {
        const QString password = arg(args, 4);
        out << Lumvar->Form02InputText(arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3),
                                       password.isEmpty() ? QChar() : password.at(0))
            << "\n";
        return 0;
    });

const GalleryRegistrar inputPassword("Form02InputPassword", "CAPTION SMS TEXT",
                                     oneValue(&TLumvar::Form02InputPassword));
const GalleryRegistrar inputDirName("Form02InputDirName", "CAPTION SMS TEXT", oneValue(&TLumvar::Form02InputDirName));
const GalleryRegistrar inputFileName("Form02InputFileName", "CAPTION SMS TEXT",
                                     oneValue(&TLumvar::Form02InputFileName));

const GalleryRegistrar
    inputNumber("Form02InputNumber", "CAPTION SMS NUMBER", [](const QStringList &args, QTextStream &out) {
        out << Lumvar->Form02InputNumber(arg(args, 0), arg(args, 1), arg(args, 2).toLongLong()) << "\n";
        return 0;
    });

const GalleryRegistrar inputName("Form02InputName", "FIO", [](const QStringList &args, QTextStream &out) {
    out << Lumvar->Form02InputName(arg(args, 0)) << "\n";
    return 0;
});

const GalleryRegistrar
    inputDirFileName("Form02InputDirFileName", "CAPTION [DIR [FILE]]", [](const QStringList &args, QTextStream &out) {
        TStringList sl;
        Lumvar->Form02InputDirFileName(arg(args, 0), QStringList(), args.mid(1), sl);
        printLines(out, sl);
        return 0;
    });

} // namespace
