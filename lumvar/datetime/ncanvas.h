#pragma once

class QPushButton;

// Button kinds with their stock glyphs.
enum TBitBtnKind {
    bkCustom = 0,
    bkOK = 1,
    bkCancel = 2,
    bkHelp = 3,
    bkYes = 4,
    bkNo = 5,
    bkClose = 6,
    bkAbort = 7,
    bkRetry = 8,
    bkIgnore = 9,
    bkAll = 10,
};

// Drawing on canvases, calendars and button glyphs, reached as Lumvar->C.
class NCanvas
{
public:
    // The glyph pair (normal, disabled) comes from the program's resources
    // ":/glyphs/<NAME>.bmp"; a missing resource leaves the glyph as it was.
    void BitBtnGlyph(QPushButton *&BitBtn, TBitBtnKind Kind) const;
};
