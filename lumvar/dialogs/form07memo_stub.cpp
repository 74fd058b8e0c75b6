// Placeholder until the notepad lands.
#include "lumvar/core/lumvar.h"

void TLumvar::Form07Memo(const QString &, TStringList &, const QString &, bool) const {}

void TLumvar::Form07Memo(const QString &) const {}
