/*
 * Forwards registry reads and writes and the message dialog's button setting to free functions in
 * lumvar. The Prog variants fix the key to lumvar::programKey(), so callers name only the value.
 */
#include "lumvar/core/lumvar.h"

#include "lumvar/files/programregistry.h"

// Value is passed on as the fallback argument; what comes back for a missing entry is decided by
// lumvar::registryReadI.
int TLumvar::RegistryReadI(const QString &Key, const QString &Name, int Value) const
{
    return lumvar::registryReadI(Key, Name, Value);
}

QString TLumvar::RegistryReadS(const QString &Key, const QString &Name, const QString &Value) const
{
    return lumvar::registryReadS(Key, Name, Value);
}

void TLumvar::RegistryWrite(const QString &Key, const QString &Name, int Value) const
{
    lumvar::registryWrite(Key, Name, Value);
}

void TLumvar::RegistryWrite(const QString &Key, const QString &Name, const QString &Value) const
{
    lumvar::registryWrite(Key, Name, Value);
}

// Same as RegistryReadI with Key set to the program's key.
int TLumvar::RegistryProgReadI(const QString &Name, int Value) const
{
    return lumvar::registryReadI(lumvar::programKey(), Name, Value);
}

QString TLumvar::RegistryProgReadS(const QString &Name, const QString &Value) const
{
    return lumvar::registryReadS(lumvar::programKey(), Name, Value);
}

void TLumvar::RegistryProgWrite(const QString &Name, int Value) const
{
    lumvar::registryWrite(lumvar::programKey(), Name, Value);
}

void TLumvar::RegistryProgWrite(const QString &Name, const QString &Value) const
{
    lumvar::registryWrite(lumvar::programKey(), Name, Value);
}

void TLumvar::Form01Button(quint8 Value) const
{
    lumvar::setForm01Button(Value);
}

quint8 TLumvar::Form01ButtonValue() const
{
    return lumvar::form01ButtonValue();
}
