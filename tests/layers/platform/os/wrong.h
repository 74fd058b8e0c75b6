#pragma once

// The OS layer must not need the window toolkit.
#include <QWidget>
