#pragma once

#include "lumvar/files/nstringlist.h"

#include <QString>

// The program's error log, "Ошибки программы.txt" beside the executable:
// time-stamped lines, only ever appended, reloaded by every call.
class TError
{
public:
    TError();
    virtual ~TError();
    TError(const TError &) = delete;
    TError &operator=(const TError &) = delete;

    const QString &FileName() const { return f; }

    // Logs Message unless one of the last three lines holds it already, and
    // replaces it by the time-stamped line. With Show, the user is told and
    // may open the log ("Ошибки"); a report already open is not doubled.
    void Write(bool Show);
    // The log, reloaded, in a non-modal notepad.
    void Show();

    // Set by the caller before Write.
    QString Message;
    TStringList sl;
    // True while Write's report is open.
    bool Vis = false;

private:
    QString f;
};

// Created by the library's start-up; lives until the process ends.
extern TError *ErrorLog;
