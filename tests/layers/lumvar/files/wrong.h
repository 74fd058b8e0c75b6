#pragma once

// The files area must not reach the toolkit.
#include <QPainter>
