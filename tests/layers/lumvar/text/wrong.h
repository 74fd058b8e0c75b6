#pragma once

// A text file must not reach the root object.
#include "lumvar/core/lumvar.h"
