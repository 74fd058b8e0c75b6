#pragma once

#include "platform/os/blockreader.h"
#include "platform/os/codepage.h"
#include "platform/os/codepageguess.h"
#include "platform/os/filebatch.h"
#include "search/foldedfinder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Finds the lines of a text file that contain a phrase, letter case ignored.
// An 8-bit (Windows-1251) line gives the same lines as reading the whole
// file into a list, lower-casing each line with QString::toLower and testing
// contains(). It reads in the same 61,440-byte blocks with the same zero-byte
// cut, but never holds more than one block and a few bytes: only matching
// lines are decoded, and a matching line that spans blocks is read again from
// its start.
//
// With Unicode recognised, a line that is valid UTF-8 with a multi-byte
// sequence is UTF-8, a file with the UTF-8 mark is UTF-8 throughout, and one
// with a UTF-16 mark is UTF-16 (no zero-byte cut, lines end at LF or CR LF);
// those lines match by simple case folding of line and phrase. Both forms
// of the phrase are looked for in one pass over a block; only lines holding
// a candidate are classified and folded.
class PhraseMatcher
{
public:
    static constexpr qint64 BlockSize = platform::TextBlockSize;

    // How a found line's bytes are to be read: Ansi is Windows-1251.
    enum class Encoding { Ansi, Utf8, Koi8R, Cp866 };
    static platform::codepage::CodePage pageOf(Encoding encoding);
    static Encoding encodingOf(platform::codepage::CodePage page);

    // A matching line's bytes, valid for the call only. A line gathered
    // from several blocks, or converted, comes in a buffer of its own that
    // the sink may move from instead of copying it: a huge line is then
    // held once.
    struct Line
    {
        QByteArrayView bytes;
        QByteArray *buffer = nullptr; // when set, holds exactly the bytes

        operator QByteArrayView() const { return bytes; }
    };

    // Called with each matching line in file order; false stops the file.
    using LineSink = std::function<bool(const QString &line)>;
    // The same with the line's bytes: 8-bit as read (Windows-1251, or with
    // recognition KOI8-R or CP866, as the file was judged), or valid UTF-8;
    // and its number in the file, from 1, lines split as they are read (a
    // UTF-16 file's at LF alone). Line ends are counted only once a file has
    // a matching line.
    using ByteSink = std::function<bool(Line line, Encoding encoding, qint64 lineNumber)>;
    // Called after each block read; false stops the file.
    using BlockHook = std::function<bool()>;

    // The phrase already lower-cased with QString::toLower. Without
    // recognition every file is read as Windows-1251 alone.
    explicit PhraseMatcher(const QString &loweredPhrase, bool recogniseUnicode = true);
    ~PhraseMatcher();
    PhraseMatcher(const PhraseMatcher &) = delete;
    PhraseMatcher &operator=(const PhraseMatcher &) = delete;

    // False for a phrase no line can contain: empty, with a line break or a
    // zero, or (without recognition) with a character that Windows-1251
    // cannot hold.
    bool canMatch() const { return m_canMatch; }

    // Reads every file in one encoding, as a person who knows better says:
    // a page for every line, or UTF-8 (marks and all) for the whole file.
    // Needs recognition on; nullopt judges each file again.
    void forceEncoding(std::optional<Encoding> encoding) { m_forced = encoding; }

    // Reads the file (a name in the file system's bytes, relative names
    // against the current folder), which was listed as a regular file.
    // Returns whether it could be opened and read; a file that cannot be
    // opened after the usual retries has no lines, nor has a name that turns
    // out to be a folder or a device.
    bool matchFile(const QByteArray &nativeName, const LineSink &sink);
    bool matchFile(const QByteArray &nativeName, const ByteSink &sink, const BlockHook &afterBlock);
    // Relative names are taken in this folder (a descriptor) instead.
    void setFolder(int folder) { m_folder = folder; }
    // The same for a file already opened and locked (and perhaps begun) by a
    // batch; the descriptor goes to close when the file is done.
    bool matchPrepared(const platform::FileBatch::File &file, const ByteSink &sink, const BlockHook &afterBlock,
                       const std::function<void(int fd)> &close);

    // Byte to lower-cased byte, derived from QString::toLower of each code.
    static const std::array<unsigned char, 256> &lowerTable();

    // First occurrence of the Windows-1251 phrase in [begin, end), bytes
    // lowered through the table; nullptr when there is none.
    const unsigned char *find(const unsigned char *begin, const unsigned char *end) const;

private:
    struct Scan;
    // A UTF-8 character form of a phrase character: the line holding it is
    // checked around it.
    struct Form
    {
        QByteArray bytes;
        qsizetype index = 0; // of the phrase character, in code points
    };
    bool scanFile(const ByteSink &sink, const BlockHook &afterBlock);
    bool scanUtf16(const platform::BlockReader::Block &firstBlock, bool bigEndian, const ByteSink &sink,
                   const BlockHook &afterBlock);
    QByteArray readLineAgain(qint64 startBlock, qint64 startIndex, qint64 endBlock, qint64 endIndex);
    void prepareUtf8(const QString &loweredPhrase);
    // The first place in [begin, end) where the phrase may begin in UTF-8
    // other than as ASCII bytes the Windows-1251 search sees too.
    const unsigned char *findUtf8(const unsigned char *begin, const unsigned char *end) const;
    // Whether the phrase matches in UTF-8 with the form at s for character k.
    bool utf8MatchesAround(const unsigned char *begin, const unsigned char *end, const unsigned char *s,
                           qsizetype formLength, qsizetype k) const;
    bool foldedContains(QString text) const;
    // The same for UTF-8 bytes; a long line is decoded a piece at a time,
    // so that it is not held again at twice its size.
    bool foldedContainsUtf8(QByteArrayView bytes) const;
    // A line found by either search: false stops the file. Its number is
    // asked for only when the line goes to the sink; without high it has no
    // byte of 0x80 or above.
    template<typename LineNumber>
    bool emitLine(Line line, unsigned pageHits, bool markedUtf8, const ByteSink &sink, const LineNumber &lineNumber,
                  bool high = true);
    // The pages whose form of the phrase is in [begin, end), as bits.
    unsigned pagesIn(const unsigned char *begin, const unsigned char *end) const;
    // The pages whose form is at s, which the scan's search found.
    unsigned pagesAt(const unsigned char *s) const;
    // The page a file's start plainly is in, judged by where its bytes
    // beyond ASCII lie; none when it is short, mixed or UTF-8 (utf8 says
    // which).
    static std::optional<platform::codepage::CodePage> likelyPage(QByteArrayView start, bool &utf8);
    static qsizetype highBytes(QByteArrayView bytes);
    // The page a file's 8-bit line is read in: the file's own, judged once
    // from its first block; with too little text to judge, the page the
    // phrase was found in.
    platform::codepage::CodePage pageOfLine(QByteArrayView line, unsigned pageHits);
    // The number of the line holding the place at index of the block at
    // offset block (current, when given, or read again); the line ends before
    // it are counted on from where the last count stopped. high, when given,
    // is false when no byte counted in the current block is 0x80 or above.
    qint64 lineNumberAt(Scan &s, qint64 block, qsizetype index, const platform::BlockReader::Block *current,
                        bool *high = nullptr);

    bool m_canMatch = false;
    bool m_recognise = false;
    bool m_ansiCan = false;
    // The Windows-1251 search stands in for the UTF-8 one: no 8-bit line
    // can hold the phrase.
    bool m_ansiForUtf8Only = false;
    QByteArray m_needle;
    FoldedFinder m_finder;
    // The phrase folded, as text and code points.
    QString m_folded;
    std::u32string m_foldedCodes;
    // Searched for when the UTF-8 search has something the Windows-1251 one
    // cannot see: the last bytes of every form, through m_utf8Table.
    bool m_utf8Search = false;
    std::vector<Form> m_forms;
    qsizetype m_formTail = 1;
    std::array<unsigned char, 256> m_utf8Table{};
    FoldedFinder m_utf8Finder;
    // Bytes kept from an unfinished line for a phrase across the block edge.
    qsizetype m_seamKeep = 0;
    // The phrase in KOI8-R and CP866, looked for beside Windows-1251 with
    // recognition on: only a page that holds every character of the phrase,
    // and only for a phrase that is not ASCII (ASCII is alike in all three).
    struct PageForm
    {
        platform::codepage::CodePage page;
        QByteArray needle;
        FoldedFinder finder;
    };
    std::vector<PageForm> m_pageForms;
    // Every page's form at once, with the page of each form; empty when
    // Windows-1251's alone is looked for.
    FoldedFinder m_anyPage;
    std::vector<platform::codepage::CodePage> m_formPages;
    // The search the scan of the current file uses, and the pages its hits
    // are in (0: as formsAt says).
    const FoldedFinder *m_scanFinder = &m_finder;
    unsigned m_scanPages = 0;
    // The form of each page, null where the page cannot hold the phrase.
    std::array<const FoldedFinder *, platform::codepage::Count> m_pageFinder{};
    std::optional<Encoding> m_forced;
    // The file's page, judged when a line first needs it.
    bool m_judged = false;
    platform::codepage::RussianGuess m_fileScores;
    platform::codepage::Guess m_fileGuess;
    platform::BlockReader m_reader;
    int m_folder = AT_FDCWD;
    QByteArray m_tail;
};
