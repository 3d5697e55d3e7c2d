#pragma once
// A software pixel buffer: width x height RGBA pixels in memory, row 0 at the BOTTOM of the displayed image.
// While a board is cut, the alpha bytes carry mask bits: 1 marks a line pixel, 2/4/8/16 the piece bits.
// It knows nothing of textures or the scene: TexturedSprite (shell) uploads a buffer and shows it.

#include "raster/FillData.h"
#include "raster/Pixel.h"

#include <cstdint>
#include <memory>
#include <vector>

class MemSprite {
public:
    static constexpr int FILLERSIZE = 65536;  // initial capacity of the shared fill stack (it grows past it)
    static constexpr int ROT_PLUS = 2;        // lightening strength of an edge pixel
    static constexpr int ROT_MINUS = 2;       // darkening strength of an edge pixel
    static constexpr int ROT_PLUS2 = 3;       // lightening strength of the pixel next to it
    static constexpr int ROT_MINUS2 = 3;      // darkening strength of the pixel next to it
    static constexpr int FIX_PLUS = 3;        // shift turning a lightening strength into an addend
    static constexpr int FIX_MINUS = 3;       // shift turning a darkening strength into a subtrahend

    // aSizeX x aSizeY pixels, every byte 0.
    MemSprite(int aSizeX, int aSizeY);
    // Adopts aPixels (aSizeX x aSizeY entries) as the buffer without copying; a short array is padded with
    // transparent black.
    MemSprite(int aSizeX, int aSizeY, std::vector<Pixel> aPixels);
    // Takes over aOther's pixels (aOther is left an empty 0 x 0 buffer).
    MemSprite(MemSprite&& aOther) noexcept;

    virtual ~MemSprite();
    MemSprite(const MemSprite&) = delete;
    MemSprite& operator=(const MemSprite&) = delete;
    MemSprite& operator=(MemSprite&&) = delete;

    int GetSizeX() const { return mSizeX; }
    int GetSizeY() const { return mSizeY; }
    int GetSizeXL() const { return mSizeXL; }
    int GetSizeYL() const { return mSizeYL; }

    // Sets the alpha byte of every pixel; colours stay. No upload.
    void SetAllAlpha(uint8_t aAlpha);

    // Polylines through aLen points (aPoints: x0, y0, x1, y1, ...). DrawLine ORs aMask into the alpha of
    // every pixel visited; DrawLineXor inverts r, g, b. Pixels outside the buffer are skipped.
    void DrawLine(int aLen, const int* aPoints, uint8_t aMask);
    void DrawLineXor(int aLen, const int* aPoints);

    // 4-connected flood fill from (aX, aY): pixels whose alpha has no aMask_b bit are filled with aMask_f;
    // untaken line pixels (alpha exactly 1) touching the region are claimed. Sets the bounding box of the
    // filled pixels. A start outside the buffer, a fill mask of 0 or a buffer over 32768 pixels on a side
    // fills nothing and leaves an empty box (minimum above maximum).
    void Fill(int aX, int aY, uint8_t aMask_b, uint8_t aMask_f);

    // Masked copy into the whole buffer from aSou at (aPosx, aPosy): pixels whose alpha matches aMask
    // arrive opaque, all others transparent black. Source pixels outside aSou count as unmatched.
    void Fill(const MemSprite& aSou, int aPosx, int aPosy, int aMask);
    // The same into the lower-left aTSizeX x aTSizeY pixels; the rest becomes transparent black.
    void Fill(const MemSprite& aSou, int aPosx, int aPosy, int aMask, int aTSizeX, int aTSizeY);

    // Bevel shading in place: two sides lightened, two darkened. aType is unused.
    void Shade(int aType);
    // The same for a buffer whose pixels outside the rows aRowLo to aRowHi - 1 are all transparent (a
    // piece's masked copy, turned or not): only those rows are scanned; the result is the same.
    void ShadeRows(int aRowLo, int aRowHi);
    void shadePlus(int aNdx, int aRot);
    void shadeMinus(int aNdx, int aRot);

    // A new buffer holding aSou turned by aRot90 quarter turns counter-clockwise (0 to 3; any other value
    // gives a transparent buffer of the unturned size), shaded when aShade is true.
    static std::unique_ptr<MemSprite> CreateFrom(const MemSprite& aSou, int aRot90, bool aShade);
    // The same for a source whose pixels outside its lower-left aUsedX x aUsedY box are all transparent
    // black (a piece's masked copy): only the box is turned and shaded, the rest is cleared. The result is
    // the same pixel for pixel.
    static std::unique_ptr<MemSprite> CreateFrom(const MemSprite& aSou, int aRot90, bool aShade, int aUsedX,
                                                 int aUsedY);
    // A new aSizeX x aSizeY buffer holding the masked copy Fill(aSou, aPosx, aPosy, aMask, aTSizeX, aTSizeY):
    // the same as the size constructor followed by that copy, but past the blanking only the box is written.
    static std::unique_ptr<MemSprite> CreateMasked(const MemSprite& aSou, int aPosx, int aPosy, int aMask,
                                                   int aSizeX, int aSizeY, int aTSizeX, int aTSizeY);

    // The alpha plane as bits: bit x % 64 of aBits[y * words + x / 64] (words = (size x + 63) / 64) is set when
    // pixel (x, y)'s alpha shares a bit with aMask; bits past the last column are 0.
    void AlphaBits(uint8_t aMask, std::vector<uint64_t>& aBits) const;

    // Bounding box of the pixels filled by the last flood fill.
    int mMin_X = 0;
    int mMin_Y = 0;
    int mMax_X = 0;
    int mMax_Y = 0;

private:
    int mSizeX = 0;
    int mSizeY = 0;
    int mSizeXL = -1;
    int mSizeYL = -1;

public:
    std::vector<Pixel> mBuffer;

private:
    uint8_t mMaskB = 0;
    uint8_t mMaskF = 0;

public:
    // The flood-fill stack shared by all buffers (one fill at a time) and its top index.
    static int mFillDataPtr;
    static std::vector<FillData> mFillDataBuffer;
    static const Pixel mZeroColor;

private:
    void SetSize(int aSizeX, int aSizeY);
    // CreateFrom's quarter turns (0 to 3) of the box alone, every other pixel cleared.
    static std::unique_ptr<MemSprite> CreateFromBox(const MemSprite& aSou, int aRot90, bool aShade, int aUsedX,
                                                    int aUsedY);
    void Filler();
    static FillData* GrowFillStack();
    template <class Visit>
    void RasterPolyline(int aLen, const int* aPoints, Visit&& aVisit);
};
