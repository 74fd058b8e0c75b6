/*
 * Loads and saves whole text files as string lists. LoadFromFile joins the blocks that BlockReader
 * reads and lets SplitLines decode each line from Windows-1251. SaveToFile ends every line with CR
 * LF, encodes the text, writes it in BlockSize chunks and then commits. LoadTextFile records in
 * TTextFormat the encoding, mark and line breaks it detects, and SaveTextFile uses that record to
 * write the text back the same way. The file-name overloads that change a file hold a FolderLock
 * across load, change and save. The Dublicat pair keeps a second copy named with "~".
 */
#include "lumvar/files/nstringlist.h"

#include "platform/os/ansi.h"
#include "platform/os/blockreader.h"
#include "platform/os/codepageguess.h"
#include "platform/os/fileio.h"
#include "platform/os/programfiles.h"
#include "platform/os/unicodetext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace {

// The class constants must equal the platform's, or compilation stops.
static_assert(NStringList::BlockSize == platform::TextBlockSize);
static_assert(NStringList::OpenAttempts == platform::OpenAttempts);

// Separates a file that exists but cannot be read from an absent one. A change must not overwrite
// an unreadable file with a list built from nothing.
enum class Loaded { Ok, Missing, Unreadable };

// Splits decoded text at CR LF, LF or CR, and notes the line break it uses
// (its first) and whether its last line has one.
void splitText(const QString &text, TStringList &sl, NStringList::TTextFormat &format)
{
    // lf is true only when the first LF has no CR before it. "a\nb\r\n" gives lf true, while text
    // with no LF at all keeps CR LF.
    const qsizetype br = text.indexOf(u'\n');
    format.lf = br >= 0 && (br == 0 || text.at(br - 1) != u'\r');
    // Empty text counts as ending with a break. joinedText still adds nothing for an empty list.
    format.finalBreak = text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r');
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        sl.append(text.mid(start, i - start));
        // CR followed by LF is one break. "a\r\rb" gives "a", "", "b", and a final break adds no
        // empty line.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        sl.append(text.mid(start));
}

// The page Russian 8-bit text is in, when its lines make it clear; lines
// that are UTF-8 say nothing of it.
std::optional<platform::codepage::CodePage> russianPage(QByteArrayView text)
{
    platform::codepage::RussianGuess guess;
    for (qsizetype at = 0; at < text.size();) {
        // Lines are cut at LF only, so a CR before it stays in the line given to the guess.
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(at, end - at);
        if (!platform::unicode::isMultiByteUtf8(line))
            guess.add(line);
        at = end + 1;
    }
    const platform::codepage::Guess g = guess.guess();
    // An unsure guess gives nothing, and the caller then reads Windows-1251.
    return g.sure ? std::optional(g.page) : std::nullopt;
}

// The lines joined with the format's line break, ended as its last line was.
QString joinedText(const TStringList &sl, const NStringList::TTextFormat &format)
{
    const QString eol = format.lf ? QStringLiteral("\n") : QStringLiteral("\r\n");
    QString text = sl.join(eol);
    // The break is added only after a non-empty list, so an empty list saves as zero bytes.
    if (format.finalBreak && !sl.isEmpty())
        text += eol;
    return text;
}

Loaded loadForChange(const NStringList &self, TStringList &sl, const QString &f)
{
    if (self.LoadFromFile(sl, f))
        return Loaded::Ok;
    // A failed load of an existing regular file is Unreadable; anything else that failed is
    // Missing.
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
            // Each line is decoded on its own. "a\r\nb\n" gives "a" and "b", and empty input gives
            // no lines.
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
    // Cleared first, so a failed open returns false with an empty list.
    sl.clear();
    platform::BlockReader reader;
    if (!reader.open(f))
        return false;
    QByteArray all;
    platform::BlockReader::Block block;
    // Only each block's kept bytes count, and LoadTextFile shows these can be fewer than the bytes
    // got when a zero byte occurs.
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
    // Any open status but Ok returns false before a byte is written.
    if (platform::retryWhileLocked([&] { return writer.open(f); }) != platform::OpenStatus::Ok)
        return false;
    QString text;
    for (const QString &line : sl) {
        // Every line, the last included, gets CR LF. SplitLines drops that final break, so a
        // reload gives the same lines.
        text += line;
        text += QLatin1String("\r\n");
    }
    QByteArray bytes = platform::ansi::encode(text);
    // A zero byte in the text ends the writing there.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // For example, 100000 bytes go out as 61440 and then 38560. A failed write returns false
    // without commit.
    for (qsizetype at = 0; at < bytes.size(); at += BlockSize) {
        if (!writer.write(bytes.constData() + at, qMin<qsizetype>(BlockSize, bytes.size() - at)))
            return false;
    }
    return writer.commit();
}

bool NStringList::LoadTextFile(TStringList &sl, const QString &f, TTextFormat &format) const
{
    namespace uc = platform::unicode;
    // Reset to the defaults (Ansi, Windows-1251, CR LF, final break), so a failed open leaves
    // them.
    format = TTextFormat();
    sl.clear();
    platform::BlockReader reader;
    if (!reader.open(f))
        return false;
    // The whole file, zero bytes and all: UTF-16 is full of them; beside
    // it the text as 8-bit text keeps it, cut at zero bytes.
    QByteArray all;
    QByteArray kept;
    platform::BlockReader::Block block;
    bool zero = false;
    while (reader.next(block)) {
        all.append(block.kept.data(), qsizetype(block.got));
        kept.append(block.kept);
        // Set once any block kept fewer bytes than it got.
        zero = zero || block.kept.size() < block.got;
    }
    reader.close();
    const uc::Mark mark = uc::byteOrderMark(all);
    // A UTF-16 mark decides first. UTF-8 needs no zero byte and either its mark or multi-byte
    // UTF-8 text. Anything else stays Ansi.
    if (mark == uc::Mark::Utf16LE || mark == uc::Mark::Utf16BE)
        format.kind = mark == uc::Mark::Utf16LE ? TTextFormat::Utf16LE : TTextFormat::Utf16BE;
    else if (!zero && (mark == uc::Mark::Utf8 || uc::isMultiByteUtf8(all)))
        format.kind = TTextFormat::Utf8;
    if (format.kind == TTextFormat::Ansi) {
        const std::optional<platform::codepage::CodePage> page = russianPage(kept);
        if (!page || *page == platform::codepage::CodePage::Windows1251) {
            // The format stays at its defaults here, so SaveTextFile hands the list to SaveToFile.
            SplitLines(kept, sl);
            return true;
        }
        format.page = *page;
        // Another page is decoded whole, and splitText records its breaks.
        splitText(platform::codepage::decode(*page, kept), sl, format);
        return true;
    }
    format.mark = mark != uc::Mark::None;
    const QStringConverter::Encoding encoding = format.kind == TTextFormat::Utf8      ? QStringConverter::Utf8
                                                : format.kind == TTextFormat::Utf16LE ? QStringConverter::Utf16LE
                                                                                      : QStringConverter::Utf16BE;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The mark's bytes are skipped before decoding, and format.mark lets the save write them back.
    splitText(decoder(QByteArrayView(all).sliced(uc::markLength(mark))), sl, format);
    return true;
}

bool NStringList::SaveTextFile(const TStringList &sl, const QString &f, const TTextFormat &format) const
{
    const bool eightBit = format.kind == TTextFormat::Ansi;
    // Windows-1251 goes through SaveToFile, which ignores lf and finalBreak and ends every line
    // with CR LF.
    if (eightBit && format.page == platform::codepage::CodePage::Windows1251)
        return SaveToFile(sl, f);
    const QString text = joinedText(sl, format);
    QByteArray bytes;
    if (eightBit) {
        bytes = platform::codepage::encode(format.page, text);
        // As in SaveToFile: 8-bit text is read only up to a zero byte.
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
    } else {
        const QStringConverter::Encoding encoding = format.kind == TTextFormat::Utf8      ? QStringConverter::Utf8
                                                    : format.kind == TTextFormat::Utf16LE ? QStringConverter::Utf16LE
                                                                                          : QStringConverter::Utf16BE;
        QStringEncoder encoder(encoding,
                               format.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        bytes = encoder(text);
    }
    platform::prepareProgramFileFolder(f);
    platform::FileWriter writer;
    if (platform::retryWhileLocked([&] { return writer.open(f); }) != platform::OpenStatus::Ok)
        return false;
    for (qsizetype at = 0; at < bytes.size(); at += BlockSize) {
        if (!writer.write(bytes.constData() + at, qMin<qsizetype>(BlockSize, bytes.size() - at)))
            return false;
    }
    return writer.commit();
}

bool NStringList::LoadFromFileDublicat(TStringList &sl, const QString &f) const
{
    const bool opened = LoadFromFile(sl, f);
    // The main file is used only if it opened and its first line is non-empty and does not start
    // with a space. Otherwise the "~" copy replaces sl, and its result is returned.
    if (opened && !sl.isEmpty() && !sl.first().isEmpty() && !sl.first().startsWith(u' '))
        return true;
    return LoadFromFile(sl, f + u'~');
}

bool NStringList::SaveToFileDublicat(const TStringList &sl, const QString &f) const
{
    // Both copies are written, but only the main file's result is returned.
    const bool first = SaveToFile(sl, f);
    SaveToFile(sl, f + u'~');
    return first;
}

QString NStringList::StringsRead(const TStringList &sl, int index) const
{
    // An index out of range reads as an empty string, the same as an empty line.
    if (index < 0 || index >= sl.size())
        return QString();
    return sl.at(index);
}

QString NStringList::StringsRead(const QString &f, int index) const
{
    TStringList sl;
    // A missing file reads as an empty list.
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
    // A missing file goes on with an empty list, so the save creates it. An unreadable file is
    // left untouched.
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
    // A negative index returns before the lock is taken or the file is read.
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
    // Needs Ok, so Delete never creates a missing file.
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
    // A missing or unreadable file counts 0.
    LoadFromFile(sl, f);
    return int(sl.size());
}
