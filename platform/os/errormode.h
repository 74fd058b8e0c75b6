#pragma once

namespace platform {

// Failing file calls must return an error instead of asking the user (a
// drive without a medium, say).
void failCriticalErrorsQuietly();

} // namespace platform
