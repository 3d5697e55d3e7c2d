#pragma once
// Parameters of one cut direction, filled by Picture::SetDividerData from the style and the piece size and
// read by the line divider while it generates each cut line. Lengths are in pixels: "H" along the line,
// "W" across it.

#include "catalogue/Style.h"

struct Divide {
    STYLE mType = LINE;  // the style the record was last filled for; the divider draws by it
    float mHMin = 0.0f;  // fixed length along the line
    float mHRnd = 0.0f;  // random part of a length along the line; the tooth count for JIGSAW
    float mHMid = 0.0f;  // middle length along the line between two random margins
    float mWMin = 0.0f;  // fixed part of a knob's height across the line
    float mWRnd = 0.0f;  // random part of that height; a fraction of a segment for S and HOOK
    float mWMid = 0.0f;  // across counterpart of mHMid (ZIGZAG only, read by no divider)
};
