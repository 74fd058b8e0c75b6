// The program lock, the close password and text scrambling:
//   lumvar-gallery PIN NOMER S SHIFR
//   lumvar-gallery WordXor S ACTIV
//   lumvar-gallery WordXorOSCompUser
//   lumvar-gallery ParolSozdat TEXT1 TEXT2 TEXT3
//   lumvar-gallery ProgramBlokirowkaWkl TEXT
//   lumvar-gallery ProgramBlokirowkaOtkl [TEXT]
//   lumvar-gallery ProgramBlokirowkaDalee
//   lumvar-gallery FormClose
// The lock lives no longer than the process, so ProgramBlokirowkaOtkl with
// TEXT first locks as ProgramBlokirowkaWkl TEXT does and prints that result,
// then unlocks; without TEXT it unlocks a program that was never locked.
// ParolSozdat prints its result, then the password (an empty line when there
// is none). ProgramBlokirowkaDalee prints whether the close handler ran; FormClose
// prints caHide or caNone.
#include "examples/gallery/gallery.h"

#include "lumvar/core/lumvar.h"

#include <climits>

namespace {

using gallery::text;

const GalleryRegistrar pin("PIN", "NOMER S SHIFR", 3, 3, [](const QStringList &args, QTextStream &out) {
    const int nomer = int(gallery::integer(args, 0, INT_MIN, INT_MAX));
    out << Lumvar->PIN(nomer, text(args, 1), gallery::boolean(args, 2)) << "\n";
    return 0;
});

const GalleryRegistrar wordXor("WordXor", "S ACTIV", 2, 2, [](const QStringList &args, QTextStream &out) {
    out << Lumvar->WordXor(text(args, 0), gallery::boolean(args, 1)) << "\n";
    return 0;
});

const GalleryRegistrar wordXorOSCompUser("WordXorOSCompUser", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << Lumvar->WordXorOSCompUser() << "\n";
    return 0;
});

const GalleryRegistrar
    parolSozdat("ParolSozdat", "TEXT1 TEXT2 TEXT3", 3, 3, [](const QStringList &args, QTextStream &out) {
        QString parol;
        gallery::print(out, Lumvar->ParolSozdat(text(args, 0), text(args, 1), text(args, 2), parol));
        out << parol << "\n";
        return 0;
    });

const GalleryRegistrar lock("ProgramBlokirowkaWkl", "TEXT", 1, 1, [](const QStringList &args, QTextStream &out) {
    gallery::print(out, Lumvar->ProgramBlokirowkaWkl(text(args, 0)));
    return 0;
});

const GalleryRegistrar unlock("ProgramBlokirowkaOtkl", "[TEXT]  (with TEXT: lock first, as ProgramBlokirowkaWkl)", 0, 1,
                              [](const QStringList &args, QTextStream &out) {
                                  if (!args.isEmpty())
                                      gallery::print(out, Lumvar->ProgramBlokirowkaWkl(text(args, 0)));
                                  gallery::print(out, Lumvar->ProgramBlokirowkaOtkl());
                                  return 0;
                              });

const GalleryRegistrar lockedNotice("ProgramBlokirowkaDalee", "", 0, 0, [](const QStringList &, QTextStream &out) {
    bool closed = false;
    Lumvar->ProgramBlokirowkaDalee([&closed](QObject *) { closed = true; });
    gallery::print(out, closed);
    return 0;
});

const GalleryRegistrar formClose("FormClose", "", 0, 0, [](const QStringList &, QTextStream &out) {
    out << (Lumvar->FormClose() == caHide ? "caHide" : "caNone") << "\n";
    return 0;
});

} // namespace
