#pragma once

#include "find/findoptions.h"

#include "search/foldersearch.h"
#include "search/foundlines.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <utility>

// Writes what the search finds to standard output the way grep does, and
// what it cannot read to standard error.
class Printer final : public SearchSink
{
public:
    Printer(const FindOptions &options, bool color);
    ~Printer() override;

    // The folder searched next, as named; without the name given, its
    // files are shown without the leading "./".
    void startFolder(const QByteArray &folder, bool implied);
    // Everything written; false when standard output failed.
    void finish();
    void failed() { m_errors = true; }
    // The folder searched last was not read whole, beyond the files told of.
    void incomplete();
    // How many unreadable files were told of since the last call.
    qint64 takeUnreadableTold() { return std::exchange(m_unreadableTold, 0); }
    bool found() const { return m_found; }
    bool hadErrors() const { return m_errors; }
    // The search must end: a quiet search found its answer, or output failed.
    bool stopped() const { return m_stop; }

    void foundLine(const SearchedFile &file, PhraseMatcher::Line line, PhraseMatcher::Encoding encoding,
                   qint64 lineNumber) override;
    void fileDone(const SearchedFile &file) override;
    void fileUnreadable(const SearchedFile &file) override;
    void folderRefused(QStringView dir) override;
    bool tickDue() override { return m_stop; }
    bool tick() override { return !m_stop; }

private:
    void beginFile(const SearchedFile &file);
    // A name as written: without the "./" of a folder not named.
    QByteArray shown(QByteArray path) const;
    void appendName();
    void appendSeparator(char separator);
    void appendLine(QByteArrayView bytes, bool utf8, platform::codepage::CodePage page);
    void appendColoredLine(QByteArrayView bytes, bool utf8, platform::codepage::CodePage page);
    void flush();
    void tell(const QByteArray &path, const QString &what);

    const FindOptions &m_options;
    const bool m_color;
    const bool m_terminal;
    PhraseMarks m_marks;
    QByteArray m_folder;
    bool m_implied = false;
    QString m_lastFolder;
    QByteArray m_lastFolderNative;
    // The file whose lines come, as its name is written.
    QByteArray m_path;
    bool m_inFile = false;
    qint64 m_fileLines = 0;
    std::string m_out;
    bool m_found = false;
    bool m_errors = false;
    bool m_stop = false;
    qint64 m_unreadableTold = 0;
};
