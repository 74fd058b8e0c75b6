#include "lumvar/files/programregistry.h"

#include "lumvar/files/nfile.h"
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

int lumvar::registryReadI(const QString &Key, const QString &Name, int Value)
{
    return platform::registry::readInteger(softwareKey(Key), Name).value_or(Value);
}

QString lumvar::registryReadS(const QString &Key, const QString &Name, const QString &Value)
{
    return platform::registry::readString(softwareKey(Key), Name).value_or(Value);
}

void lumvar::registryWrite(const QString &Key, const QString &Name, int Value)
{
    platform::registry::writeInteger(softwareKey(Key), Name, Value);
}

void lumvar::registryWrite(const QString &Key, const QString &Name, const QString &Value)
{
    platform::registry::writeString(softwareKey(Key), Name, Value);
}

void lumvar::setForm01Button(quint8 Value)
{
    // Every search forgets the remembered answer, and a write replaces the
    // whole store with a sync to disk: spared when the store already holds
    // this very value, or holds none at all where 0, "nothing remembered",
    // is asked for (Form01ButtonValue reads no value as 0). Any other value
    // of the name, even one that reads the same, is written over.
    const QString key = softwareKey(programKey());
    const std::optional<qint32> stored = platform::registry::readInteger(key, Form01ButtonName);
    if (stored ? *stored == Value : Value == 0 && !platform::registry::readString(key, Form01ButtonName))
        return;
    registryWrite(programKey(), Form01ButtonName, int(Value));
}

quint8 lumvar::form01ButtonValue()
{
    return quint8(registryReadI(programKey(), Form01ButtonName, 0) & 0xFF);
}
