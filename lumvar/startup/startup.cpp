// Compiled into every program that links the library, so that the library
// starts with the program's application object even when nothing else of it
// is referenced (a static library member would be left out by the linker).
#include "lumvar/core/lumvar.h"

#include <QCoreApplication>

namespace {

void startLumvar()
{
    lumvar::startUp();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startLumvar)
