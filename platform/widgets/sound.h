#pragma once

namespace platform {

// The desktop's event sounds that dialogs announce themselves with.
enum class SystemSound { Warning, Error, Information, Question };

// Starts the sound and returns at once; it plays on while the caller goes
// on. A machine without sound stays silent. Call from the window thread.
void playSystemSound(SystemSound sound);

} // namespace platform
