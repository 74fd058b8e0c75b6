/*
 * Defines the global ErrorLog pointer, null until assigned, and TError's defaulted constructor and
 * destructor.
 */
#include "lumvar/core/lumvar_errorlog.h"

TError *ErrorLog = nullptr;

TError::TError() = default;

TError::~TError() = default;
