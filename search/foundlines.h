#pragma once

#include "platform/os/codepage.h"
#include "platform/os/linesource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

// Where a phrase stands in a found line's text: the stretches (start and
// length, in order) that match it as the search matched, letters folded for
// a UTF-8 line and lowered for a Windows-1251 one.
class PhraseMarks
{
public:
    void setPhrase(const QString &loweredPhrase);
    QList<std::pair<qsizetype, qsizetype>> in(QStringView text, bool utf8) const;

private:
    QString m_lowered;
    QString m_folded;
};

// The lines a search shows, kept once and only appended to: each found
// file's name, its matching lines and a blank line. Matching lines stay the
// bytes read, 8-bit (Windows-1251) or UTF-8 as they were matched, and are
// decoded only when drawn or asked for; names are kept as UTF-8. Storage grows in blocks, so adding a line
// never moves the lines before it.
class FoundLines final : public platform::LineSource
{
public:
    FoundLines();
    ~FoundLines() override;
    FoundLines(const FoundLines &) = delete;
    FoundLines &operator=(const FoundLines &) = delete;

    qsizetype lineCount() const override { return qsizetype(m_lines.size()); }
    QString line(qsizetype index) const override;
    qsizetype lineLength(qsizetype index) const override;
    QString linePrefix(qsizetype index, qsizetype maxLength) const override;
    // A line as kept: Windows-1251 bytes read, or UTF-8 when `text`.
    QByteArrayView lineBytes(qsizetype index, bool *text) const;

    qint64 lineNumber(qsizetype index) const override { return m_lines[size_t(index)].number; }
    // Every place of the phrase in a line read from a file, by the rule it
    // was matched by: Windows-1251 lines lower-cased, UTF-8 lines folded.
    QList<std::pair<qsizetype, qsizetype>> marks(qsizetype index, QStringView text) const override;

    // The phrase the lines were found by, lower-cased with QString::toLower.
    void setPhrase(const QString &loweredPhrase);

    // A line as read from a file, in Windows-1251, with its number there.
    using CodePage = platform::codepage::CodePage;
    void appendBytes(QByteArrayView line, qint64 lineNumber = 0, CodePage page = CodePage::Windows1251);
    // A line as read from a file, in valid UTF-8.
    void appendUtf8(QByteArrayView line, qint64 lineNumber = 0);
    // Either of the two above, taking the line's buffer over instead of
    // copying it when it is long: a huge line is then held once.
    void takeLine(QByteArray &&line, bool utf8, qint64 lineNumber, CodePage page = CodePage::Windows1251);
    // The page an 8-bit line is read in.
    CodePage pageOf(qsizetype index) const;
    // A line's tag (see LineSource); lines are tagged in order, a later tag
    // of the last tagged line replacing the earlier one.
    void setTag(qsizetype index, const QString &tag);
    QString lineTag(qsizetype index) const override;
    // A line of text: a name or the blank line after a file.
    void appendText(QStringView text);
    // Drops the lines from `count` on.
    void truncate(qsizetype count);
    void clear();

    // Bytes held for the lines' text.
    qsizetype textBytes() const { return m_textBytes; }

private:
    struct Block
    {
        std::unique_ptr<char[]> data;
        // Or a line taken over whole, alone in its block and never written to.
        QByteArray taken;
        const char *begin = nullptr;
        qsizetype size = 0;
        qsizetype used = 0;
    };
    void append(const char *data, qsizetype size, bool text, qint64 lineNumber, CodePage page);

    struct Entry
    {
        // Its block (bits 32 to 62), its offset there (bits 0 to 31), and bit
        // 63 set for UTF-8 text. It ends where the next line of its block
        // begins, or at the block's end.
        quint64 place = 0;
        // Its number in its file, 0 for a name or a blank line.
        qint64 number = 0;
    };

    std::vector<Block> m_blocks;
    std::deque<Entry> m_lines;
    PhraseMarks m_marks;
    std::vector<std::pair<qsizetype, QString>> m_tags;
    qsizetype m_textBytes = 0;
};
