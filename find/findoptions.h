#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the command line of the console search asks for.
struct FindOptions
{
    enum class Output { Lines, Names, Counts, Quiet };
    enum class Color { Auto, Always, Never };

    Output output = Output::Lines;
    bool lineNumbers = false;
    bool zero = false;       // a name ends with a zero byte
    bool noMessages = false; // nothing said of what cannot be read
    bool windows1251 = false;
    bool stats = false;
    Color color = Color::Auto;
    QString phrase;
    QString masks; // as given, parted by ';'; empty when none was given
    bool masksGiven = false;
    // The folders' names as bytes; none given means ".", shown without it.
    QList<QByteArray> folders;
    bool folderGiven = false;

    bool help = false;
    bool version = false;
    // Why the command line cannot be followed, in Russian; empty when it can.
    QString error;

    static FindOptions parse(int argc, const char *const argv[]);
};
