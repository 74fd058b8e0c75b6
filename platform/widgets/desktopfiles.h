#pragma once

#include <QStringView>
#include <QUrl>

// Handing a file to the rest of the desktop through its own interfaces: the
// opener it configured, its file manager; never a shell.
namespace platform {

// The file: URL of a local name, its bytes kept exactly (names that are not
// UTF-8 included).
QUrl localFileUrl(QStringView name);

// Opens the file with the desktop's default application for its type.
bool openWithDefaultApplication(QStringView name);

// Shows the file's folder in the file manager with the file selected where
// the desktop offers that over D-Bus, else opens the folder.
bool showInFileManager(QStringView name);

} // namespace platform
