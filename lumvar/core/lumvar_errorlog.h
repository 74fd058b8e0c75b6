#pragma once

// The program's error log, "Ошибки программы.txt" beside the executable.
class TError
{
public:
    TError();
    virtual ~TError();
};

// Created by the library's start-up; lives until the process ends.
extern TError *ErrorLog;
