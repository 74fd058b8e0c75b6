#include "lumvar/files/nstringlist.h"

#include "platform/os/ansi.h"
#include "platform/os/blockreader.h"
#include "platform/os/fileio.h"
#include "platform/os/programfiles.h"

namespace {

static_assert(NStringList::BlockSize == platform::TextBlockSize);
static_assert(NStringList::OpenAttempts == platform::OpenAttempts);

enum class Loaded { Ok, Missing, Unreadable };

Loaded loadForChange(const NStringList &self, TStringList &sl, const QString &f)
{
    if (self.LoadFromFile(sl, f))
        return Loaded::Ok;
    return platform::isRegularFile(f) ? Loaded::Unreadable : Loaded::Missing;
}

} // namespace

void NStringList::SplitLines(QByteArrayView bytes, TStringList &sl)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '\r' || c == '\n') {
            sl.append(platform::ansi::decode(QByteArrayView(p + start, i - start)));
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            start = ++i;
            continue;
        }
        ++i;
    }
    if (start < n)
        sl.append(platform::ansi::decode(QByteArrayView(p + start, n - start)));
}

bool NStringList::LoadFromFile(TStringList &sl, const QString &f) const
{
    sl.clear();
    platform::BlockReader reader;
    if (!reader.open(f))
        return false;
    QByteArray all;
    platform::BlockReader::Block block;
    while (reader.next(block))
        all.append(block.kept);
    reader.close();
    SplitLines(all, sl);
    return true;
}

bool NStringList::SaveToFile(const TStringList &sl, const QString &f) const
{
    platform::prepareProgramFileFolder(f);
    platform::FileWriter writer;
    if (platform::retryWhileLocked([&] { return writer.open(f); }) != platform::OpenStatus::Ok)
        return false;
    QString text;
    for (const QString &line : sl) {
        text += line;
        text += QLatin1String("\r\n");
    }
    QByteArray bytes = platform::ansi::encode(text);
    // A zero byte in the text ends the writing there.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    for (qsizetype at = 0; at < bytes.size(); at += BlockSize) {
        if (!writer.write(bytes.constData() + at, qMin<qsizetype>(BlockSize, bytes.size() - at)))
            return false;
    }
    return writer.commit();
}

bool NStringList::LoadFromFileDublicat(TStringList &sl, const QString &f) const
{
    const bool opened = LoadFromFile(sl, f);
    if (opened && !sl.isEmpty() && !sl.first().isEmpty() && !sl.first().startsWith(u' '))
        return true;
    return LoadFromFile(sl, f + u'~');
}

bool NStringList::SaveToFileDublicat(const TStringList &sl, const QString &f) const
{
    const bool first = SaveToFile(sl, f);
    SaveToFile(sl, f + u'~');
    return first;
}

QString NStringList::StringsRead(const TStringList &sl, int index) const
{
    if (index < 0 || index >= sl.size())
        return QString();
    return sl.at(index);
}

QString NStringList::StringsRead(const QString &f, int index) const
{
    TStringList sl;
    LoadFromFile(sl, f);
    return StringsRead(sl, index);
}

void NStringList::StringsWrite(TStringList &sl, int index, const QString &s) const
{
    if (index < 0)
        return;
    while (sl.size() <= index)
        sl.append(QString());
    sl[index] = s;
}

void NStringList::StringsWrite(const QString &f, int index, const QString &s) const
{
    // Another process changing the file between our load and save would lose its change.
    const platform::FolderLock turn(f);
    TStringList sl;
    if (loadForChange(*this, sl, f) == Loaded::Unreadable)
        return;
    StringsWrite(sl, index, s);
    SaveToFile(sl, f);
}

void NStringList::Insert(TStringList &sl, int index, const QString &s) const
{
    if (index < 0)
        return;
    while (sl.size() < index)
        sl.append(QString());
    sl.insert(index, s);
}

void NStringList::Insert(const QString &f, int index, const QString &s) const
{
    if (index < 0)
        return;
    const platform::FolderLock turn(f);
    TStringList sl;
    if (loadForChange(*this, sl, f) == Loaded::Unreadable)
        return;
    Insert(sl, index, s);
    SaveToFile(sl, f);
}

void NStringList::Delete(TStringList &sl, int index) const
{
    if (index >= 0 && index < sl.size())
        sl.removeAt(index);
}

void NStringList::Delete(const QString &f, int index) const
{
    const platform::FolderLock turn(f);
    TStringList sl;
    if (loadForChange(*this, sl, f) != Loaded::Ok)
        return;
    Delete(sl, index);
    SaveToFile(sl, f);
}

void NStringList::Add(const QString &f, const QString &s) const
{
    const platform::FolderLock turn(f);
    TStringList sl;
    if (loadForChange(*this, sl, f) == Loaded::Unreadable)
        return;
    sl.append(s);
    SaveToFile(sl, f);
}

int NStringList::Count(const QString &f) const
{
    TStringList sl;
    LoadFromFile(sl, f);
    return int(sl.size());
}
