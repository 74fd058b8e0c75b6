/*
 * Writes the search's findings to standard output in grep's formats. foundLine starts a file
 * through beginFile on its first matching line, and fileDone ends it, writing the name or count
 * forms. Output collects in m_out and is sent by flush: once it reaches OutBlock bytes, at the end
 * of each file on a terminal, before any message on stderr, and at finish. Lines in 8-bit pages
 * are turned into UTF-8 through per-page tables, while coloured lines are decoded so that matches
 * can be wrapped. m_stop is set by quiet mode's first file and by a failed write. m_errors is set
 * by every message and by a failed write.
 */
#include "find/printer.h"

#include "platform/os/codepage.h"
#include "platform/os/nativename.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

namespace {

// grep's own colours, so that a terminal set up for it shows ours alike.
constexpr char NameColor[] = "\33[35m\33[K";
constexpr char NumberColor[] = "\33[32m\33[K";
constexpr char SeparatorColor[] = "\33[36m\33[K";
constexpr char MatchColor[] = "\33[01;31m\33[K";
constexpr char ColorEnd[] = "\33[m\33[K";

// Output goes out in blocks this large; a terminal gets each file at once.
constexpr std::size_t OutBlock = 1 << 16;

// Each byte of an 8-bit page as UTF-8: at most three bytes, the count in
// the last.
struct Utf8Of
{
    // Zero-initialised. Entry [3] holds the byte count and the first count bytes are the UTF-8
    // sequence.
    std::array<std::array<char, 4>, 256> bytes{};
    explicit Utf8Of(platform::codepage::CodePage page)
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t u = platform::codepage::toUnicode(page, static_cast<unsigned char>(b));
            auto &out = bytes[std::size_t(b)];
            // A char16_t never exceeds U+FFFF, so three bytes are always enough. For example,
            // U+0410 is below 0x800 and becomes 0xD0 0x90 with a count of 2.
            if (u < 0x80) {
                out = {char(u), 0, 0, 1};
            } else if (u < 0x800) {
                out = {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0, 2};
            } else {
                out = {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F)), 3};
            }
        }
    }
};

const Utf8Of &utf8Of(platform::codepage::CodePage page)
{
    using platform::codepage::CodePage;
    // Built once, on first use. The array order must match the CodePage values used as indices,
    // and page must be one of these three.
    static const Utf8Of tables[] = {Utf8Of(CodePage::Windows1251), Utf8Of(CodePage::Koi8R), Utf8Of(CodePage::Cp866)};
    return tables[int(page)];
}

// Retries after EINTR and carries on after partial writes. Any other error returns false, and the
// unsent rest is dropped.
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

Printer::Printer(const FindOptions &options, bool color)
    : m_options(options)
    , m_color(color)
    , m_terminal(::isatty(STDOUT_FILENO))
{
    // The phrase is lower-cased once here, not on every line.
    m_marks.setPhrase(options.phrase.toLower());
    // flush runs only after a line has pushed the size past OutBlock, so room for one block plus
    // 4096 bytes is reserved.
    m_out.reserve(OutBlock + 4096);
}

Printer::~Printer() = default;

void Printer::startFolder(const QByteArray &folder, bool implied)
{
    m_folder = folder;
    m_implied = implied;
}

void Printer::finish()
{
    flush();
}

void Printer::flush()
{
    if (m_out.empty())
        return;
    // Once m_stop is set, by quiet mode or an earlier failure, a failed write reports nothing
    // more. The buffer is cleared either way, so failed output is discarded, not retried.
    if (!writeAll(STDOUT_FILENO, m_out.data(), m_out.size()) && !m_stop) {
        // Nobody reads the rest: the search ends, as grep's does.
        std::fprintf(stderr, "quillomb-find: ошибка записи\n");
        m_errors = true;
        m_stop = true;
    }
    m_out.clear();
}

// With an implied folder, "./a/b.txt" is shown as "a/b.txt". An explicitly given "." keeps the
// "./" prefix.
QByteArray Printer::shown(QByteArray path) const
{
    // Without a folder named, names are relative, as grep writes them.
    if (m_implied && path.startsWith("./"))
        path.remove(0, 2);
    return path;
}

void Printer::beginFile(const SearchedFile &file)
{
    // Lines of one folder come together: its name is made once.
    if (file.Folder != m_lastFolder) {
        // The native folder name is cached while successive files share file.Folder.
        m_lastFolder = file.Folder;
        m_lastFolderNative = platform::toNativeName(file.Folder);
    }
    m_path = shown(m_lastFolderNative + file.Native);
    m_inFile = true;
    m_fileLines = 0;
    // The first matching line of any file counts as found. In quiet mode it also stops the search.
    m_found = true;
    if (m_options.output == FindOptions::Output::Quiet)
        m_stop = true;
}

void Printer::appendName()
{
    if (m_color)
        m_out += NameColor;
    m_out.append(m_path.constData(), std::size_t(m_path.size()));
    if (m_color)
        m_out += ColorEnd;
}

void Printer::appendSeparator(char separator)
{
    // A zero separator is written uncoloured, so the raw '\0' after a name is not wrapped in
    // escape codes.
    if (m_color && separator != '\0') {
        m_out += SeparatorColor;
        m_out += separator;
        m_out += ColorEnd;
        return;
    }
    m_out += separator;
}

void Printer::foundLine(const SearchedFile &file, PhraseMatcher::Line line, PhraseMatcher::Encoding encoding,
                        qint64 lineNumber)
{
    // m_inFile is false between files, so the first matching line of each file begins it.
    if (!m_inFile)
        beginFile(file);
    ++m_fileLines;
    // Names, Counts and Quiet only count the line. They write nothing here.
    if (m_options.output != FindOptions::Output::Lines)
        return;
    appendName();
    // With -0, the name ends with '\0' instead of ':', as in "a.txt\0text".
    appendSeparator(m_options.zero ? '\0' : ':');
    if (m_options.lineNumbers) {
        if (m_color)
            m_out += NumberColor;
        m_out += std::to_string(lineNumber);
        if (m_color)
            m_out += ColorEnd;
        appendSeparator(':');
    }
    const bool utf8 = encoding == PhraseMatcher::Encoding::Utf8;
    // The page is used only when the encoding is not UTF-8.
    const auto page = PhraseMatcher::pageOf(encoding);
    if (m_color)
        appendColoredLine(line.bytes, utf8, page);
    else
        appendLine(line.bytes, utf8, page);
    m_out += '\n';
    if (m_out.size() >= OutBlock)
        flush();
}

void Printer::appendLine(QByteArrayView bytes, bool utf8, platform::codepage::CodePage page)
{
    if (utf8) {
        m_out.append(bytes.data(), std::size_t(bytes.size()));
        return;
    }
    const Utf8Of &table = utf8Of(page);
    for (const char c : bytes) {
        const auto &u = table.bytes[static_cast<unsigned char>(c)];
        // Appends only the u[3] bytes that make up the character.
        m_out.append(u.data(), std::size_t(u[3]));
    }
}

void Printer::appendColoredLine(QByteArrayView bytes, bool utf8, platform::codepage::CodePage page)
{
    // Colouring works on decoded text because the match positions from m_marks are given in
    // QString units.
    const QString text = utf8 ? QString::fromUtf8(bytes) : platform::codepage::decode(page, bytes);
    qsizetype at = 0;
    const auto plain = [&](qsizetype end) {
        const QByteArray part = QStringView(text).sliced(at, end - at).toUtf8();
        m_out.append(part.constData(), std::size_t(part.size()));
    };
    // For text "abc foo" with a mark (4, 3): plain(4) writes "abc ", the colour opens, at becomes
    // 4, plain(7) writes "foo", the colour closes, and at becomes 7. The final plain(7) then
    // writes nothing.
    for (const auto &[start, length] : m_marks.in(text, utf8)) {
        plain(start);
        m_out += MatchColor;
        at = start;
        plain(start + length);
        m_out += ColorEnd;
        at = start + length;
    }
    plain(text.size());
}

void Printer::fileDone(const SearchedFile &)
{
    // Resetting m_inFile lets the next file's first line call beginFile again.
    m_inFile = false;
    if (m_options.output == FindOptions::Output::Names) {
        appendName();
        m_out += m_options.zero ? '\0' : '\n';
    } else if (m_options.output == FindOptions::Output::Counts) {
        appendName();
        appendSeparator(m_options.zero ? '\0' : ':');
        m_out += std::to_string(m_fileLines);
        m_out += '\n';
    }
    // On a terminal, each file's output is written as soon as the file ends.
    if (m_terminal || m_out.size() >= OutBlock)
        flush();
}

void Printer::tell(const QByteArray &path, const QString &what)
{
    // Errors count even with -s, so they still make the exit code 2.
    m_errors = true;
    if (m_options.noMessages)
        return;
    // What was found so far comes first, as it would on a terminal.
    flush();
    const QByteArray line = "quillomb-find: " + path + ": " + what.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void Printer::fileUnreadable(const SearchedFile &file)
{
    // Counts the files reported one by one. main compares this with the search's unreadable total.
    ++m_unreadableTold;
    tell(shown(platform::toNativeName(file.Folder) + file.Native), QStringLiteral("не удалось прочитать файл"));
}

void Printer::incomplete()
{
    // An implied folder is shown as ".", not by its stored name.
    QByteArray shown = m_folder;
    if (m_implied)
        shown = ".";
    tell(shown, QStringLiteral("прочитано не всё: файловая система не ответила вовремя"));
}

void Printer::folderRefused(QStringView dir)
{
    const QByteArray path = platform::toNativeName(dir);
    // The start says why: a name that leads nowhere or to no folder is the
    // caller's mistake, not a question of access.
    if (path == m_folder || path == m_folder + '/') {
        // A refused start folder, with or without a trailing slash ("docs/" against "docs"), is
        // checked with stat. A missing one is reported as "no such folder" and a non-folder as
        // "not a folder". Any other refusal is reported as lack of access.
        struct stat st;
        const bool found = ::stat(m_folder.constData(), &st) == 0;
        if (!found && (errno == ENOENT || errno == ENOTDIR)) {
            tell(m_folder, QStringLiteral("нет такой папки"));
            return;
        }
        if (found && !S_ISDIR(st.st_mode)) {
            tell(m_folder, QStringLiteral("не папка"));
            return;
        }
    }
    tell(shown(path), QStringLiteral("нет доступа к папке"));
}
