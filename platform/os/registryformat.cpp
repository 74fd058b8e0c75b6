/*
 * Reads and writes the registry store's text line by line. parse sorts each line into key, value,
 * comment or blank, or unreadable, and links each value line to the key line above it. find and
 * set search from the end so later lines win, and set rewrites or inserts only the lines it must.
 * serialize writes every other line back byte for byte. Names compare case-insensitively and are
 * quoted so each value stays on one line of valid UTF-8.
 */
#include "platform/os/registryformat.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform::registry {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool samePath(const QStringList &a, const QStringList &b)
{
    // Paths of different depth never match, even when one is a prefix of the other.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameName(a[i], b[i]))
            return false;
    }
    return true;
}

bool printable(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        // A well-formed pair passes as one character; any other surrogate is lone and refused.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

QString quoted(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const char16_t u = c.unicode();
        // A surrogate pair is copied unchanged, since it encodes to valid UTF-8.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
        } else if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += c;
        } else if (u == u'\n') {
            out += QLatin1String("\\n");
        } else if (u == u'\r') {
            out += QLatin1String("\\r");
        } else if (u == u'\t') {
            out += QLatin1String("\\t");
        } else if (u < 0x20 || u == 0x7F || c.isSurrogate()) {
            // Lone surrogates too: UTF-8 cannot carry them.
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool parseQuoted(QStringView line, qsizetype &pos, QString &out)
{
    // pos must sit on the opening quote; on success it ends just past the closing quote, so the
    // caller can check what follows.
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == u'"')
            return true;
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the end of the line has nothing to escape.
        if (pos >= line.size())
            return false;
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case u'\\':
        case u'"':
            out += e;
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            if (pos + 4 > line.size())
                return false;
            char16_t code = 0;
            for (int k = 0; k < 4; ++k) {
                const int d = hexDigit(line[pos++]);
                if (d < 0)
                    return false;
                code = char16_t(code * 16 + d);
            }
            out += QChar(code);
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

bool parseValue(QStringView line, Value &v)
{
    qsizetype pos = 0;
    if (!parseQuoted(line, pos, v.name))
        return false;
    // The name's closing quote must be followed directly by '=', with no spaces between.
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    ++pos;
    const QStringView rest = line.mid(pos);
    if (rest.startsWith(u'"')) {
        qsizetype p = 0;
        v.isInteger = false;
        // The text's closing quote must end the line; anything after it makes the line unreadable.
        return parseQuoted(rest, p, v.text) && p == rest.size();
    }
    if (!rest.startsWith(QLatin1String("dword:")))
        return false;
    const QStringView hex = rest.mid(6);
    // At most eight hex digits, in either case, so the number fits in 32 bits: "dword:FFFFFFFF"
    // gives 4294967295.
    if (hex.isEmpty() || hex.size() > 8)
        return false;
    quint32 n = 0;
    for (const QChar c : hex) {
        const int d = hexDigit(c);
        if (d < 0)
            return false;
        n = n * 16 + quint32(d);
    }
    v.isInteger = true;
    v.number = n;
    return true;
}

QByteArray render(const Value &v)
{
    QString out = quoted(v.name) + u'=';
    // Integers are written as eight lowercase hex digits: 255 becomes dword:000000ff.
    if (v.isInteger)
        out += QStringLiteral("dword:%1").arg(v.number, 8, 16, QLatin1Char('0'));
    else
        out += quoted(v.text);
    return out.toUtf8();
}

bool blank(const QByteArray &raw)
{
    return raw.trimmed().isEmpty();
}

} // namespace

std::optional<QStringList> splitKey(const QString &key)
{
    // Empty ends are dropped, so "\Software\X\" gives two names, while two backslashes in a row
    // leave an empty name inside and are refused.
    QStringList parts = key.split(u'\\');
    while (!parts.isEmpty() && parts.front().isEmpty())
        parts.removeFirst();
    while (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast();
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString &p : parts) {
        if (p.isEmpty() || !printable(p))
            return std::nullopt;
    }
    return parts;
}

Document::Document()
{
    // A fresh store starts with two comment lines describing the format; parse clears them, since
    // a parsed file keeps only its own lines.
    for (const char *head : {"; Per-user settings of the programs built on Lumvar.",
                             "; [key], then \"name\"=dword:hex for an integer or \"name\"=\"text\" for a string."})
        m_lines.append(Line{QByteArray(head), Kind::Other, {}, {}, -1});
}

std::optional<Document> Document::parse(const QByteArray &bytes)
{
    Document doc;
    doc.m_lines.clear();
    if (bytes.isEmpty())
        return doc;
    QList<QByteArray> raws = bytes.split('\n');
    // A final newline ends the last line rather than starting an empty one, so "a\nb\n" gives two
    // lines and serializes back to the same bytes.
    if (bytes.endsWith('\n'))
        raws.removeLast();
    qsizetype current = -1;
    bool readable = false;
    for (qsizetype i = 0; i < raws.size(); ++i) {
        Line line;
        line.raw = raws[i];
        QByteArrayView bare = line.raw;
        // The byte order mark is skipped only for reading; raw keeps it, so it is written back.
        if (i == 0 && bare.startsWith("\xEF\xBB\xBF"))
            bare = bare.sliced(3);
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decode(bare);
        const QStringView t = QStringView(text).trimmed();
        // A zero byte decodes without complaint but is never ours: the usual
        // damage of a crash is a block of zeros, and it spoils only its lines.
        if (decode.hasError() || bare.contains('\0')) {
            line.kind = Kind::Unreadable;
            // A damaged key line, or one whose start zeros took: what follows
            // belongs to no key we know.
            const QByteArrayView lead = bare.trimmed();
            if (!lead.isEmpty() && (lead.front() == '[' || lead.front() == '\0')) {
                line.kind = Kind::BrokenKey;
                current = -1;
            }
        } else if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) {
            line.kind = Kind::Other;
        } else if (t.startsWith(u'[')) {
            const std::optional<QStringList> path =
                t.endsWith(u']') ? splitKey(t.sliced(1, t.size() - 2).toString()) : std::nullopt;
            if (path) {
                line.kind = Kind::Key;
                line.path = *path;
                // current is the index this key line gets once appended, which the value lines
                // below store as their key.
                current = doc.m_lines.size();
            } else {
                line.kind = Kind::BrokenKey;
                current = -1;
            }
        } else if (current >= 0 && parseValue(t, line.value)) {
            line.kind = Kind::Value;
            line.key = current;
        } else {
            line.kind = Kind::Unreadable;
        }
        readable = readable || line.kind == Kind::Key || line.kind == Kind::Value;
        doc.m_lines.append(std::move(line));
    }
    // Only unreadable lines with no key or value are refused; a file of just comments and blanks
    // is an empty store.
    if (!readable && doc.unreadableLines() > 0)
        return std::nullopt;
    return doc;
}

QByteArray Document::serialize() const
{
    QByteArray out;
    for (const Line &l : m_lines) {
        // raw still holds any '\r', so CRLF lines keep their endings.
        out += l.raw;
        out += '\n';
    }
    return out;
}

qsizetype Document::findLine(const QStringList &path, const QString &name) const
{
    // Scanning from the end makes the last duplicate win: with "A"=1 and later "a"=2 under the
    // same path, 2 is found.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const Line &l = m_lines[i];
        if (l.kind == Kind::Value && sameName(l.value.name, name) && samePath(m_lines[l.key].path, path))
            return i;
    }
    return -1;
}

std::optional<Value> Document::find(const QStringList &path, const QString &name) const
{
    const qsizetype i = findLine(path, name);
    if (i < 0)
        return std::nullopt;
    return m_lines[i].value;
}

void Document::set(const QStringList &path, const Value &value)
{
    const qsizetype at = findLine(path, value.name);
    if (at >= 0) {
        // The name keeps the spelling of its first use, the line its ending.
        Line &l = m_lines[at];
        const bool cr = l.raw.endsWith('\r');
        l.value = Value{l.value.name, value.isInteger, value.number, value.text};
        // The line is rebuilt from the value, so any spaces that surrounded the old line are not
        // kept.
        l.raw = render(l.value) + (cr ? "\r" : "");
        return;
    }

    qsizetype key = -1;
    // The last key line with this path is chosen, matching find's preference for later lines.
    for (qsizetype i = m_lines.size() - 1; i >= 0 && key < 0; --i) {
        if (m_lines[i].kind == Kind::Key && samePath(m_lines[i].path, path))
            key = i;
    }
    if (key >= 0) {
        qsizetype after = key;
        // The block runs to the next key or broken key line; after moves only past non-comment
        // lines, so trailing blanks and comments stay below the new value.
        for (qsizetype i = key + 1;
             i < m_lines.size() && m_lines[i].kind != Kind::Key && m_lines[i].kind != Kind::BrokenKey; ++i) {
            if (m_lines[i].kind != Kind::Other)
                after = i;
        }
        // The new line copies the key line's '\r', so a CRLF file stays uniform.
        const bool cr = m_lines[key].raw.endsWith('\r');
        m_lines.insert(after + 1, Line{render(value) + (cr ? "\r" : ""), Kind::Value, {}, value, key});
        // Every line after the insertion moved down one, so value lines whose key index is beyond
        // after are bumped; keys at or before after keep their index.
        for (qsizetype i = after + 2; i < m_lines.size(); ++i) {
            if (m_lines[i].key > after)
                ++m_lines[i].key;
        }
        return;
    }

    // A new key takes the spelling its parent levels already have.
    QStringList spelled = path;
    for (const Line &l : std::as_const(m_lines)) {
        if (l.kind != Kind::Key)
            continue;
        const qsizetype n = std::min(l.path.size(), spelled.size());
        // Each key line lends its spelling to the leading levels it shares: with
        // [Software\Quillomb] present, path software\quillomb\new becomes [Software\Quillomb\new].
        for (qsizetype i = 0; i < n && sameName(l.path[i], spelled[i]); ++i)
            spelled[i] = l.path[i];
    }
    // A blank line separates the new key from the file's last line unless that line is already
    // blank.
    if (!m_lines.isEmpty() && !blank(m_lines.last().raw))
        m_lines.append(Line{QByteArray(), Kind::Other, {}, {}, -1});
    const qsizetype k = m_lines.size();
    m_lines.append(Line{(u'[' + spelled.join(u'\\') + u']').toUtf8(), Kind::Key, spelled, {}, -1});
    m_lines.append(Line{render(value), Kind::Value, {}, value, k});
}

int Document::unreadableLines() const
{
    // Broken key lines count too, so parse refuses a file whose only lines are damaged key lines.
    return int(std::count_if(m_lines.cbegin(), m_lines.cend(),
                             [](const Line &l) { return l.kind == Kind::Unreadable || l.kind == Kind::BrokenKey; }));
}

} // namespace platform::registry
