#include "lumvar/files/nfile.h"

#include "platform/os/ansi.h"
#include "platform/os/download.h"
#include "platform/os/pathdelim.h"
#include "platform/os/programfiles.h"

#include <QFileInfo>
#include <QStringList>

#include <array>

namespace {

QString percentHex(unsigned byte)
{
    return QStringLiteral("%%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Windows-1251 codes 128 to 255 as the percent-encoding of their UTF-8 form,
// upper-case digits (the unassigned 152 stands for U+0098, "%C2%98").
const std::array<QString, 128> &decodingTable()
{
    static const std::array<QString, 128> table = [] {
        std::array<QString, 128> t;
        for (unsigned code = 128; code < 256; ++code) {
            const QByteArray utf8 = QString(QChar(platform::ansi::toUnicode(uchar(code)))).toUtf8();
            for (const char byte : utf8)
                t[code - 128] += percentHex(uchar(byte));
        }
        return t;
    }();
    return table;
}

QChar cp1251(unsigned code)
{
    return QChar(platform::ansi::toUnicode(uchar(code)));
}

// The folder chain of a name built from a URL, as for any file the library
// creates; true when the folder is there afterwards.
bool makeFolderOf(const NFile &files, const QString &f)
{
    platform::prepareProgramFileFolder(f);
    files.CreateDirF(f);
    const QString dir = files.ExtractFilePath(f, true);
    return dir.isEmpty() || QFileInfo(dir).isDir();
}

// A name built from a URL must stay below the executable's folder, whatever
// the address spells: leading delimiters go (no absolute name), and the
// segments "." and ".." become "_" and "__" (no way up). A drive ("C:") cannot
// occur, the colon having become "_" already.
QString confined(const QString &name)
{
    QStringList parts = name.split(platform::PathDelim);
    while (parts.size() > 1 && parts.first().isEmpty())
        parts.removeFirst();
    for (QString &part : parts) {
        if (part == u"." || part == u"..")
            part.fill(u'_');
    }
    return parts.join(platform::PathDelim);
}

} // namespace

bool NFile::URLDownLoad1(const QString &URL, const QString &f) const
{
    return platform::downloadWithCurl(URL, f, [this, &f] { return makeFolderOf(*this, f); });
}

bool NFile::URLDownLoad2(const QString &URL, const QString &f) const
{
    return platform::downloadWithQt(URL, f, [this, &f] { return makeFolderOf(*this, f); });
}

QString NFile::URLFormat(const QString &URL) const
{
    QString s = URL;
    const std::array<QString, 128> &table = decodingTable();
    for (unsigned code = 128; code <= 191; ++code)
        s.replace(table[code - 128], QString(cp1251(code)));
    // In code order, so that a "%25" turned into "%" can still join the text
    // after it when that text's code comes later.
    for (unsigned code = 32; code <= 127; ++code)
        s.replace(percentHex(code), QString(QChar(code)));
    for (unsigned code = 192; code <= 239; ++code)
        s.replace(QLatin1String("%D0") + percentHex(code - 48), QString(cp1251(code)));
    for (unsigned code = 240; code <= 255; ++code)
        s.replace(QLatin1String("%D1") + percentHex(code - 112), QString(cp1251(code)));
    return s;
}

QString NFile::URLtoFileName(const QString &site, QString &URL, QString &f, const QString &f0) const
{
    f.clear();
    if (URL.isEmpty())
        return URL;
    QString base = site;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    if (URL.startsWith(u'/'))
        URL.remove(0, 1);
    if (!URL.contains(QLatin1String(":/")))
        URL.prepend(base);

    f = URL;
    const qsizetype scheme = f.indexOf(QLatin1String("//"));
    if (scheme >= 0)
        f.remove(0, scheme + 2);
    f = URLFormat(f);
    for (const QChar c : {u':', u'*', u'?', u'"', u'<', u'>', u'|'})
        f.replace(c, u'_');
    // URL folders become the platform's; a backslash, which the library reads
    // as a delimiter too, counts as one.
    f.replace(QLatin1String("//"), QString(platform::PathDelim));
    f.replace(u'/', platform::PathDelim);
    f.replace(u'\\', platform::PathDelim);
    f = confined(f + f0);
    return ProgramFileName(f);
}

QString NFile::URLtoFileName(const QString &URL, const QString &f0) const
{
    QString url = URL;
    QString f;
    return URLtoFileName(QString(), url, f, f0);
}
