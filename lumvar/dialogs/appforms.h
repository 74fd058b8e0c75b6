#pragma once

class QWidget;

// Windows the application owns: they outlive the call that showed them and
// are only hidden when closed. The library's shut-down frees them while the
// toolkit still runs, so none is left for the process exit.
namespace lumvar {

void keepApplicationForm(QWidget *form);
void releaseApplicationForms();

} // namespace lumvar
