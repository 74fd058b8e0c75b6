#pragma once

namespace platform {

// Installs the toolkit's own Russian translations (standard dialogs, the
// edit context menu) whatever the user's locale: the program speaks Russian.
// False when they are not installed; the toolkit then stays in English.
bool installQtTranslations();

} // namespace platform
