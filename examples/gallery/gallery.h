#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

// One operation of the gallery: takes the arguments after its name (text,
// in the operation's argument order), shows its dialog and prints its result
// and any changed in/out argument to `out`, one per line. Returns the exit code.
using GalleryOp = std::function<int(const QStringList &args, QTextStream &out)>;

struct GalleryRegistrar
{
    GalleryRegistrar(const char *name, const char *usage, GalleryOp op);
};

// Argument helpers: Booleans are "true"/"false" or "1"/"0".
bool galleryBool(const QString &s);
