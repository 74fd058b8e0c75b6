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
    // Every search forgets the remembered answer, and a write replaces the
    // whole store with a sync to disk: spared when the store already holds
    // this very value, or holds none at all where 0, "nothing remembered",
    // is asked for (Form01ButtonValue reads no value as 0). Any other value
    // of the name, even one that reads the same, is written over.
    const QString key = softwareKey(lumvar::programKey());
    const std::optional<qint32> stored = platform::registry::readInteger(key, Form01ButtonName);
    if (stored ? *stored == Value : Value == 0 && !platform::registry::readString(key, Form01ButtonName))
        return;
    RegistryProgWrite(Form01ButtonName, int(Value));
}

quint8 TLumvar::Form01ButtonValue() const
{
    return quint8(RegistryProgReadI(Form01ButtonName, 0) & 0xFF);
}
