#pragma once

class QWidget;

// Windows the application owns: they outlive the call that showed them and
// are only hidden when closed, and last until the process ends. A scope that
// restarts the library (LumvarModule) frees them while the toolkit still runs.
namespace lumvar {

void keepApplicationForm(QWidget *form);
void releaseApplicationForms();

} // namespace lumvar
