#pragma once

#include <QByteArray>
#include <QtGlobal>

// Reads of the process's own memory that never fault: the kernel copies the
// bytes, so an address that is not mapped or not readable fails the call
// instead of the process.
namespace platform {

// The byte at address, or 0 when it cannot be read.
quint8 readOwnByte(quintptr address);

// size bytes from address on; bytes of pages that cannot be read are 0.
QByteArray readOwnMemory(quintptr address, qsizetype size);

} // namespace platform
