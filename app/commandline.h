#pragma once

#include <QString>
#include <QStringList>

// What the program was started with: quillomb [FOLDER [PHRASE]] [--mask MASK].
struct StartOptions
{
    QString Folder;
    QString Phrase;
    QString Mask;
    bool HasFolder = false;
    bool HasPhrase = false;
    bool HasMask = false;
    bool Help = false;
    bool Version = false;
    // --set-unicode=on|off: the setting to keep, then exit.
    bool SetUnicode = false;
    bool HasSetUnicode = false;
    // --windows-1251: every file read as Windows-1251 alone for this run.
    bool Windows1251 = false;
    // Why the arguments were refused; empty when they were taken.
    QString Error;
};

// The arguments after the program's name. The window toolkit's own options
// ("-style NAME", "-reverse", ...) are passed over: the toolkit takes them.
StartOptions parseStartOptions(const QStringList &arguments);
QString startOptionsHelp();
QString startOptionsVersion();
