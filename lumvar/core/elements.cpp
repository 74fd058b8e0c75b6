/*
 * Bounds-checked list reads for TLumvar: each ArrayOf overload hands its list to one template that
 * returns element i or the caller's default, and CharInSet forwards to charInSet.
 */
#include "lumvar/core/lumvar.h"

namespace {

// A negative i and an i at or past the end both give Value: for a list of three, i = 2 returns
// p[2] and i = 3 returns Value.
template<typename List, typename T> T element(const List &p, int i, const T &Value)
{
    return i >= 0 && i < p.size() ? p[i] : Value;
}

} // namespace

bool TLumvar::ArrayOf(const QList<bool> &p, int i, bool Value) const
{
    return element(p, i, Value);
}

QChar TLumvar::ArrayOf(const QList<QChar> &p, int i, QChar Value) const
{
    return element(p, i, Value);
}

int TLumvar::ArrayOf(const QList<int> &p, int i, int Value) const
{
    return element(p, i, Value);
}

QString TLumvar::ArrayOf(const QStringList &p, int i, const QString &Value) const
{
    return element(p, i, Value);
}

TNotifyEvent TLumvar::ArrayOf(const QList<TNotifyEvent> &p, int i, const TNotifyEvent &Value) const
{
    return element(p, i, Value);
}

bool TLumvar::CharInSet(QChar C, const TSysCharSet &CharSet) const
{
    return charInSet(C, CharSet);
}
