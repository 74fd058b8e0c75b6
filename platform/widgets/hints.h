#pragma once

namespace platform {

// Pop-up hints of every widget stay until the mouse leaves the widget.
void keepHintsVisible();

} // namespace platform
