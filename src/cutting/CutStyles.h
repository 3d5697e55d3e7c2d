#pragma once
// Every cut style in one table, one row each: its name, the language id of the name the player sees, the
// slant of its lines, the parameters of its cut lines and the divider that draws them. A style is added by
// its enumerator (catalogue/Style.h), its row in CutStyles.cpp and its name in the four language files;
// nothing else in the game lists styles or counts them.

#include "catalogue/Style.h"
#include "cutting/Divide.h"

#include <span>

struct LineCut;

struct CutStyle {
    enum class Divider { Line, Crystal };

    STYLE mStyle;
    const char* mName;  // the enumerator's name, as the cut inspector prints it
    int mNameText;      // language id of the style's name
    Divider mDivider;
    // Largest random offset of a cut line's two ends, from the width of a piece in pixels.
    int (*mSlant)(int aPieceWidth);
    // Fills the line divider's parameters for one direction from a piece's extent along the line (aL) and
    // across it (aW); null when the style uses none.
    void (*mSetParams)(Divide& aData, float aL, float aW);
    // Draws one cut line; null for the crystal divider, which cuts the whole board at once.
    void (*mDrawLine)(LineCut& aCut);
};

class CutStyles {
public:
    CutStyles() = delete;

    // The row of aStyle; null for a value outside 0 to STYLE_COUNT - 1 (a damaged record, say).
    static const CutStyle* Find(int aStyle);
    // All rows, in STYLE order.
    static std::span<const CutStyle> All();
    // The slant of aStyle's lines; a value outside the table slants as the knob styles do.
    static int Slant(int aStyle, int aPieceWidth);
};
