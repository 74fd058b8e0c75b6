/*
 * Defines the global IniProgram, null until set, and the class's empty constructor and destructor.
 */
#include "lumvar/core/tiniprogram.h"

TIniProgram *IniProgram = nullptr;

TIniProgram::TIniProgram() = default;

TIniProgram::~TIniProgram() = default;
