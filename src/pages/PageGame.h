#pragma once
// The game page's settings: which puzzle to play and how it is cut. The selection page and the main
// page's continue button set them before switching to the game page; the board reads them.

#include "platform/Node.h"
#include "platform/Ref.h"

class PageGame {
public:
    static inline PageGame* mPageGame = nullptr;  // the game page; set when the page starts
    static inline bool mContinue = false;         // continue the stored game instead of mPuzzleId
    static inline eng::NodeRef mRoot;             // the board node "Root"
    static inline eng::NodeRef mHelpRoot;         // the hint frame's node "HelpRoot"
    static inline int mPictureNdx = 0;            // picture resource "Pic/pic" + number
    static inline int mShape = 0;                 // cut style (STYLE)
    static inline int mLevel = 0;                 // columns and rows asked for
    static inline int mPuzzleId = -1;             // catalogue identifier of the puzzle
    static inline bool mIsQuadratic = false;      // cells kept close to square
    static inline bool mIsSlanting = false;       // slanted cut lines
    static inline bool mIsRotating = false;       // pieces can be turned (rotation frames are built)
    static inline bool mIsShading = false;        // pieces are bevel-shaded
};
