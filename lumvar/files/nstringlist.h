#pragma once

#include "platform/os/codepage.h"

#include <QString>
#include <QStringList>

using TStringList = QStringList;

// Text files held whole as string lists, reached as Lumvar->SL.
// Files are 8-bit Windows-1251 text; lines end with CR LF when written.
class NStringList
{
public:
    static constexpr int BlockSize = 61440;
    static constexpr int OpenAttempts = 300;

    bool LoadFromFile(TStringList &sl, const QString &f) const;
    bool SaveToFile(const TStringList &sl, const QString &f) const;
    bool LoadFromFileDublicat(TStringList &sl, const QString &f) const;
    bool SaveToFileDublicat(const TStringList &sl, const QString &f) const;

    QString StringsRead(const TStringList &sl, int index) const;
    QString StringsRead(const QString &f, int index) const;
    void StringsWrite(TStringList &sl, int index, const QString &s) const;
    void StringsWrite(const QString &f, int index, const QString &s) const;
    void Insert(TStringList &sl, int index, const QString &s) const;
    void Insert(const QString &f, int index, const QString &s) const;
    void Delete(TStringList &sl, int index) const;
    void Delete(const QString &f, int index) const;
    void Add(const QString &f, const QString &s) const;
    int Count(const QString &f) const;

    // How a text file was written, so that it can be saved back the same
    // way: Windows-1251 (the library's own format, CR LF), another 8-bit
    // page, or UTF-8 / UTF-16, each but the first with the line break and
    // final break it had.
    struct TTextFormat
    {
        enum Kind { Ansi, Utf8, Utf16LE, Utf16BE };
        Kind kind = Ansi;
        // The 8-bit page of an Ansi text.
        platform::codepage::CodePage page = platform::codepage::CodePage::Windows1251;
        bool mark = false;      // a byte-order mark before the text
        bool lf = false;        // lines end with LF rather than CR LF
        bool finalBreak = true; // the last line ends with a break
    };
    // For texts a person edits (the notepad), never for the library's own
    // files: a file with a byte-order mark, or valid UTF-8 with multi-byte
    // text, is read as such. Any other file is Russian text in the page its
    // lines other than UTF-8 read as Russian in, when that is clear; else it
    // is read as LoadFromFile reads it.
    bool LoadTextFile(TStringList &sl, const QString &f, TTextFormat &format) const;
    // Writes the lines in the format: Windows-1251 as SaveToFile does; the
    // other formats give back the same bytes for the lines they read.
    bool SaveTextFile(const TStringList &sl, const QString &f, const TTextFormat &format) const;

    // Splits 8-bit text into lines: CR LF, LF or CR ends a line; a final
    // line break adds no empty line.
    static void SplitLines(QByteArrayView bytes, TStringList &sl);
};
