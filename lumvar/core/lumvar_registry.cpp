// Placeholder until the registry store lands: reads give the default.
#include "lumvar/core/lumvar.h"

int TLumvar::RegistryReadI(const QString &, const QString &, int Value) const { return Value; }
QString TLumvar::RegistryReadS(const QString &, const QString &, const QString &Value) const { return Value; }
void TLumvar::RegistryWrite(const QString &, const QString &, int) const {}
void TLumvar::RegistryWrite(const QString &, const QString &, const QString &) const {}
int TLumvar::RegistryProgReadI(const QString &, int Value) const { return Value; }
QString TLumvar::RegistryProgReadS(const QString &, const QString &Value) const { return Value; }
void TLumvar::RegistryProgWrite(const QString &, int) const {}
void TLumvar::RegistryProgWrite(const QString &, const QString &) const {}
void TLumvar::Form01Button(quint8) const {}
quint8 TLumvar::Form01ButtonValue() const { return 0; }
