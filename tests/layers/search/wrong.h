#pragma once

// Planted: the search takes nothing of the toolkit.
#include <QWidget>
