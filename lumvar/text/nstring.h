#pragma once

#include <QChar>
#include <QString>

// String utilities and Russian words, reached as Lumvar->S.
class NString
{
public:
    // --- Basic element helpers ---------------------------------------------
    // Field `index` (from 1; 0 counts as 1) of a list separated by c.
    QString CopyN(const QString &s, quint8 index, QChar c) const;
    // Character i (from 1; below 1 counts as 1) of s, or c past the end.
    QChar SymbolChar(const QString &s, int i, QChar c) const;
};
