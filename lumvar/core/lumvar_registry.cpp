#include "lumvar/core/lumvar.h"

#include "platform/os/exepath.h"
#include "platform/os/registry.h"

namespace {

QString softwareKey(const QString &Key)
{
    return QStringLiteral("Software\\") + Key;
}

const QString Form01ButtonName = QStringLiteral("Form01ButtonValue");

} // namespace

QString lumvar::programKey()
{
    return NFile().ExtractFileName(platform::executableFullName(), false);
}

int TLumvar::RegistryReadI(const QString &Key, const QString &Name, int Value) const
{
    return platform::registry::readInteger(softwareKey(Key), Name).value_or(Value);
}

QString TLumvar::RegistryReadS(const QString &Key, const QString &Name, const QString &Value) const
{
    return platform::registry::readString(softwareKey(Key), Name).value_or(Value);
}

void TLumvar::RegistryWrite(const QString &Key, const QString &Name, int Value) const
{
    platform::registry::writeInteger(softwareKey(Key), Name, Value);
}

void TLumvar::RegistryWrite(const QString &Key, const QString &Name, const QString &Value) const
{
    platform::registry::writeString(softwareKey(Key), Name, Value);
}

int TLumvar::RegistryProgReadI(const QString &Name, int Value) const
{
    return RegistryReadI(lumvar::programKey(), Name, Value);
}

QString TLumvar::RegistryProgReadS(const QString &Name, const QString &Value) const
{
    return RegistryReadS(lumvar::programKey(), Name, Value);
}

void TLumvar::RegistryProgWrite(const QString &Name, int Value) const
{
    RegistryWrite(lumvar::programKey(), Name, Value);
}

void TLumvar::RegistryProgWrite(const QString &Name, const QString &Value) const
{
    RegistryWrite(lumvar::programKey(), Name, Value);
}

void TLumvar::Form01Button(quint8 Value) const
{
    RegistryProgWrite(Form01ButtonName, int(Value));
}

quint8 TLumvar::Form01ButtonValue() const
{
    return quint8(RegistryProgReadI(Form01ButtonName, 0) & 0xFF);
}
