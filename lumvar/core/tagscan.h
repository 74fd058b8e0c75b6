#pragma once

#include <QString>

// The scans under the markup tag operations of TLumvar. Positions are
// counted from 1, 0 meaning "not there", as the operations report them.
namespace lumvar::tags {

// Lower case that keeps the length, so positions found in the lowered copy
// hold in the original.
QString lower(const QString &s);

// Where the tag `name` starts: "<name" followed by a blank, ">" or "/>", or
// "<name" at the very end (the tag goes on in the next line).
qsizetype tagStart(const QString &t, const QString &name);

// Where `attr` "=" stands after a character that cannot be part of a name;
// the position is that of the character before it. t is expected in lower case.
qsizetype attrSearch(const QString &t, const QString &attr);

struct TagScan
{
    QString text; // up to and including the ">" (without it when cut)
    bool found = false;
};

// The text up to the end of the first tag. A text that does not begin with
// "<" is taken to start inside a tag already.
TagScan tagScan(const QString &t, bool cut);

// The name of a scanned tag: without "<" and ">", trimmed, up to the first
// blank, in lower case ("/p" for a closing tag).
QString tagName(const QString &tagText);

bool selfClosing(const QString &tagText);

// Drops leading and trailing blanks and control characters.
QString trimBlanks(const QString &s);

} // namespace lumvar::tags
