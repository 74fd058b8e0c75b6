/*
 * Adds or strips a trailing folder delimiter, and tests the directory bit of an attribute word.
 */
#include "lumvar/files/nfile.h"

void NFile::DirSlash(QString &Dir, QChar Delim, bool Slash) const
{
    if (Dir.isEmpty())
        return;
    if (Slash) {
        if (Dir.back() != Delim)
            Dir += Delim;
    } else if (Dir.back() == u'\\' || Dir.back() == u'/') {
        Dir.chop(1);
    }
}

bool NFile::Directory(int Attr) const
{
    return (Attr & 16) != 0;
}
