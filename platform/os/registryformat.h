#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text form of the registry store: UTF-8 lines, "[Software\Key]" opens a
// key, "name"=dword:hex or "name"="text" is a value below it, ';' or '#'
// starts a comment. Names are quoted with \\ \" \n \r \t and \uXXXX escapes.
//
// A line that cannot be read (a stray or zero byte, an unknown type, a value
// before any key, one below a key line that cannot be read) is ignored and
// kept as it is: a later write changes only the lines it has to, so nothing a
// newer program or a person put there is lost. Only a file without one line
// that can be read is refused whole.
namespace platform::registry {

struct Value
{
    QString name;
    bool isInteger = false;
    quint32 number = 0;
    QString text;
};

// The key's names without empty ones at either end; nothing for a key with an
// empty name inside or a name with control characters.
std::optional<QStringList> splitKey(const QString &key);

class Document
{
public:
    // A new, empty store.
    Document();

    // Nothing when the bytes are no store at all.
    static std::optional<Document> parse(const QByteArray &bytes);
    QByteArray serialize() const;

    // The last value of that name in any key of that path: later lines win,
    // as they did when the file was read into one table.
    std::optional<Value> find(const QStringList &path, const QString &name) const;
    // Replaces the value's line where find() would see it, else adds it to
    // the key's last block, else adds the key at the end.
    void set(const QStringList &path, const Value &value);

    // Lines kept only because they could not be read.
    int unreadableLines() const;

private:
    // BrokenKey: an unreadable line that meant to open a key; it ends the one before.
    enum class Kind { Other, Unreadable, BrokenKey, Key, Value };
    struct Line
    {
        QByteArray raw; // without its '\n'; a '\r' before it stays here
        Kind kind = Kind::Other;
        QStringList path;   // of a key line
        Value value;        // of a value line
        qsizetype key = -1; // the key line a value line belongs to
    };

    qsizetype findLine(const QStringList &path, const QString &name) const;

    QList<Line> m_lines;
};

} // namespace platform::registry
