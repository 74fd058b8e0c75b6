#pragma once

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

    // Splits 8-bit text into lines: CR LF, LF or CR ends a line; a final
    // line break adds no empty line.
    static void SplitLines(QByteArrayView bytes, TStringList &sl);
};
