#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace platform {

// Many lines of text, asked for one at a time: a view draws from it and a
// store of search results fills it, so neither needs the other's module.
class LineSource
{
public:
    virtual ~LineSource() = default;
    virtual qsizetype lineCount() const = 0;
    virtual QString line(qsizetype index) const = 0;
    // What drawing and moving about need, which a source holding long
    // lines should give without making the whole line.
    virtual qsizetype lineLength(qsizetype index) const { return line(index).size(); }
    virtual QString linePrefix(qsizetype index, qsizetype maxLength) const { return line(index).left(maxLength); }
    // A number shown beside the line, not part of its text; none for 0.
    virtual qint64 lineNumber(qsizetype) const { return 0; }
    // Stretches of text, the line or the start of it drawn, to mark
    // (start and length, in order).
    virtual QList<std::pair<qsizetype, qsizetype>> marks(qsizetype, QStringView) const { return {}; }
    // A short note about the line, not part of its text (an encoding's
    // name, say), drawn apart from it; none when empty.
    virtual QString lineTag(qsizetype) const { return {}; }
};

} // namespace platform
