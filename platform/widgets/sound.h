#pragma once

class QString;

namespace platform {

// The desktop's event sounds that dialogs announce themselves with.
enum class SystemSound { Warning, Error, Information, Question };

// Starts the sound and returns at once; it plays on while the caller goes
// on. A machine without sound stays silent. Call from the window thread.
void playSystemSound(SystemSound sound);

// Whether anything can play: a sound server named or listening in the
// session's runtime folder, or a playback device in the device folder.
// playSystemSound asks it once, of the machine's own folders.
bool soundOutputPresent(const QString &deviceFolder, const QString &runtimeFolder, bool soundServerNamed);

} // namespace platform
