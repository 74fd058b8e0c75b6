#pragma once

#include <QChar>

namespace platform {

// The delimiter the platform writes; readers accept both '\' and '/'.
#ifdef Q_OS_WIN
inline constexpr QChar PathDelim = u'\\';
#else
inline constexpr QChar PathDelim = u'/';
#endif

// Default start folder of the main window when the history has none.
#ifdef Q_OS_WIN
inline constexpr const char16_t *RootFolder = u"C:\\";
#else
inline constexpr const char16_t *RootFolder = u"/";
#endif

} // namespace platform
