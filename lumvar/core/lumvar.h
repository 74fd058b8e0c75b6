#pragma once

#include "lumvar/core/nfile.h"
#include "lumvar/core/nfileini.h"
#include "lumvar/core/nstringlist.h"
#include "lumvar/datetime/ncanvas.h"
#include "lumvar/datetime/ndatetime.h"
#include "lumvar/text/nnumber.h"
#include "lumvar/text/nradian.h"
#include "lumvar/text/nstring.h"

#include <QString>

class QLabel;
class QWidget;

enum TLabelPosition { lpAbove = 0, lpBelow = 1, lpLeft = 2, lpRight = 3 };

// The library's root object: one helper group per area, and the operations
// of its own. Every library operation reaches other areas through the global
// Lumvar, so it must exist before any of them runs.
class TLumvar
{
public:
    NCanvas *C = nullptr;
    NDateTime *DT = nullptr;
    NFile *F = nullptr;
    NFileIni *FI = nullptr;
    NNumber *N = nullptr;
    NRadian *R = nullptr;
    NString *S = nullptr;
    NStringList *SL = nullptr;

    // --- Main window decoration -------------------------------------------
    // Moves the label next to the control; its size stays. The label's
    // alignment (left, right, centre) decides its left edge above or below.
    void LabelPosition(QLabel *&Labeli, const QWidget *Control, TLabelPosition Position, int Spacing) const;
};

extern TLumvar *Lumvar;

// The library's start-up and shut-down. Construct one after the application
// object exists and before any window; it shuts the library down when it goes.
class LumvarModule
{
public:
    LumvarModule();
    ~LumvarModule();
    LumvarModule(const LumvarModule &) = delete;
    LumvarModule &operator=(const LumvarModule &) = delete;
};
