// Placeholder until folder entering lands.
#include "lumvar/core/nfile.h"

bool NFile::ChDir(const QString &, bool) const
{
    return false;
}
