// Placeholder until the message dialog lands.
#include "lumvar/core/lumvar.h"

quint8 TLumvar::Form01Message(const QString &, const QString &, const QString &, const QString &, const QString &,
                              TMsgDlgType, const QString &) const
{
    return 0;
}
quint8 TLumvar::Form01MessageConf(const QString &, const QString &, const QString &) const { return 0; }
quint8 TLumvar::Form01MessageError(const QString &, const QString &, const QString &) const { return 0; }
quint8 TLumvar::Form01MessageInfo(const QString &, const QString &, const QString &) const { return 0; }
