#pragma once

// The program's own settings file, "Программа.ini" beside the executable.
class TIniProgram
{
public:
    TIniProgram();
    virtual ~TIniProgram();
};

// Created by the library's start-up, freed by its shut-down.
extern TIniProgram *IniProgram;
