#pragma once
// A software pixel buffer: width x height RGBA pixels in memory, row 0 at the BOTTOM of the displayed image,
// uploaded into a texture of the same size on ApplyChanges and shown through an image element of its own.
// While a board is cut, the alpha bytes carry mask bits: 1 marks a line pixel, 2/4/8/16 the piece bits.

#include "platform/Ref.h"
#include "platform/Texture.h"
#include "platform/Types.h"
#include "raster/FillData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Node;
class Image;
} // namespace eng

class MemSprite {
public:
    static constexpr int FILLERSIZE = 65536;  // initial capacity of the shared fill stack (it grows past it)
    static constexpr int ROT_PLUS = 2;        // lightening strength of an edge pixel
    static constexpr int ROT_MINUS = 2;       // darkening strength of an edge pixel
    static constexpr int ROT_PLUS2 = 3;       // lightening strength of the pixel next to it
    static constexpr int ROT_MINUS2 = 3;      // darkening strength of the pixel next to it
    static constexpr int FIX_PLUS = 3;        // shift turning a lightening strength into an addend
    static constexpr int FIX_MINUS = 3;       // shift turning a darkening strength into a subtrahend

    // Loads the picture at resource path aName. A path that holds no picture gives a 1 x 1 transparent buffer.
    explicit MemSprite(const std::string& aName);
    // A copy of the texture's pixels (the texture itself is never written). A null texture gives 1 x 1.
    explicit MemSprite(const std::shared_ptr<eng::Texture>& aImage);
    // aSizeX x aSizeY pixels, every byte 0.
    MemSprite(int aSizeX, int aSizeY);
    // Adopts aPixels (aSizeX x aSizeY entries) as the buffer without copying.
    MemSprite(int aSizeX, int aSizeY, std::vector<eng::Color32> aPixels);

    ~MemSprite();
    MemSprite(const MemSprite&) = delete;
    MemSprite& operator=(const MemSprite&) = delete;

    // Uploads all pixels into the texture and applies it.
    void ApplyChanges();

    int GetSizeX() const { return mSizeX; }
    int GetSizeY() const { return mSizeY; }
    int GetSizeXL() const { return mSizeXL; }
    int GetSizeYL() const { return mSizeYL; }

    // Sets the alpha byte of every pixel; colours stay. No upload.
    void SetAllAlpha(uint8_t aAlpha);

    // Shows the buffer: a child node of aRoot named aName ("MemSprite" when null) with an image element
    // whose pointer hits count only on pixels of alpha 0.5 or more. Returns the element.
    eng::Image* CreateSprite(eng::Node* aRoot, const char* aName);
    // Local position of the sprite node (z stays 0); nothing before CreateSprite.
    void SetPos(float aX, float aY);
    void SetPos(float aX, float aY, float aZ);
    // Moves the sprite node's parent to the top of its siblings when aZ > 0, else to the bottom.
    void SetZ(float aZ);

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
    void shadePlus(int aNdx, int aRot);
    void shadeMinus(int aNdx, int aRot);

    // A new buffer holding aSou turned by aRot90 quarter turns counter-clockwise (0 to 3; any other value
    // gives a transparent buffer of the unturned size), shaded when aShade is true.
    static std::unique_ptr<MemSprite> CreateFrom(const MemSprite& aSou, int aRot90, bool aShade);
    // A new aSizeX x aSizeY buffer holding the masked copy Fill(aSou, aPosx, aPosy, aMask, aTSizeX, aTSizeY):
    // the same as the size constructor followed by that copy, but past the blanking only the box is written.
    static std::unique_ptr<MemSprite> CreateMasked(const MemSprite& aSou, int aPosx, int aPosy, int aMask,
                                                   int aSizeX, int aSizeY, int aTSizeX, int aTSizeY);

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
    std::vector<eng::Color32> mBuffer;
    std::shared_ptr<eng::Texture> mTexture;

private:
    uint8_t mMaskB = 0;
    uint8_t mMaskF = 0;

public:
    eng::Ref<eng::Image> mUITexture;
    eng::Ref<eng::Node> mSpriteObj;

    // The flood-fill stack shared by all buffers (one fill at a time) and its top index.
    static int mFillDataPtr;
    static std::vector<FillData> mFillDataBuffer;
    static const eng::Color32 mZeroColor;

private:
    struct BlankTexture {};
    // Adopts aPixels (aSizeX x aSizeY entries) with a texture left transparent, as the size constructor
    // makes it: for results that are computed whole, so that no pixel is written twice.
    MemSprite(int aSizeX, int aSizeY, std::vector<eng::Color32> aPixels, BlankTexture);

    void CreateFromImage(const eng::Texture& aImage);
    void SetSize(int aSizeX, int aSizeY);
    void MakeTexture();
    void Filler();
    static FillData* GrowFillStack();
    template <class Visit>
    void RasterPolyline(int aLen, const int* aPoints, Visit&& aVisit);
};
