#pragma once
// A pixel buffer tied to the screen: a MemSprite with a texture of the same size, which receives the pixels
// on ApplyChanges, and, once CreateSprite has run, a scene node of its own whose image element shows it.

#include "platform/Ref.h"
#include "platform/Texture.h"
#include "platform/TextureAtlas.h"
#include "raster/MemSprite.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Node;
class Image;
} // namespace eng

class TexturedSprite : public MemSprite {
public:
    // Loads the picture at resource path aName. A path that holds no picture gives a 1 x 1 transparent buffer.
    explicit TexturedSprite(const std::string& aName);
    // A copy of the texture's pixels (the texture itself is never written). A null texture gives 1 x 1.
    explicit TexturedSprite(const std::shared_ptr<eng::Texture>& aImage);
    // aSizeX x aSizeY transparent pixels; the texture shows nothing.
    TexturedSprite(int aSizeX, int aSizeY);
    // Adopts aPixels (aSizeX x aSizeY entries) without copying and uploads them.
    TexturedSprite(int aSizeX, int aSizeY, std::vector<Pixel> aPixels);
    // Takes over the pixels of a buffer that was computed whole (a turn, a masked copy) with a texture left
    // transparent, as the size constructor makes it: the pixels reach it on the first ApplyChanges.
    explicit TexturedSprite(MemSprite&& aPixels);

    // Uploads all pixels into the texture and applies it (pixels let go are made again first).
    void ApplyChanges();

    // Shows the buffer: a child node of aRoot named aName ("MemSprite" when null) with an image element
    // whose pointer hits count only on pixels of alpha 0.5 or more. Returns the element.
    eng::Image* CreateSprite(eng::Node* aRoot, const char* aName);
    // The same, showing aRegion (where this buffer's pixels lie in an atlas) instead of the buffer's own
    // texture, which is not filled.
    eng::Image* CreateSprite(eng::Node* aRoot, const char* aName, const eng::AtlasRegion& aRegion);
    // Copies the buffer's pixels into aAtlas (made again first when let go); where they lie there.
    eng::AtlasRegion AddTo(eng::TextureAtlas& aAtlas);

    // Lets go of the buffer's pixels, which aShown (a texture region holding exactly them: the buffer's own
    // texture once filled, or its place in an atlas) keeps for drawing and hit tests; the sizes stay. The
    // storage goes back for reuse with aReuse, else it is freed. Nothing happens without a region of the
    // buffer's size or with pixels let go already.
    void LetGoOfPixels(const eng::AtlasRegion& aShown, bool aReuse);
    // Whether the pixels were let go and not made again since.
    bool PixelsLetGo() const { return mShownAt.texture != nullptr; }
    // Keeps only the aW x aH box at (aX, aY) of the buffer, which the caller knows to hold every pixel that
    // is not transparent black (a turned frame that waits to be shown); the storage goes back for reuse.
    // Nothing happens for a box outside the buffer or a buffer let go or packed already.
    void PackPixels(int aX, int aY, int aW, int aH);
    bool PixelsPacked() const { return mPackW > 0; }
    // Makes the buffer again from the region it was let go to or from the packed box (the same pixels);
    // nothing when it holds them.
    void RestorePixels();
    // Local position of the sprite node (z stays 0); nothing before CreateSprite.
    void SetPos(float aX, float aY);
    void SetPos(float aX, float aY, float aZ);
    // Moves the sprite node's parent to the top of its siblings when aZ > 0, else to the bottom.
    void SetZ(float aZ);

    // MemSprite::CreateFrom and MemSprite::CreateMasked with a texture, left transparent.
    static std::unique_ptr<TexturedSprite> CreateFrom(const MemSprite& aSou, int aRot90, bool aShade);
    static std::unique_ptr<TexturedSprite> CreateFrom(const MemSprite& aSou, int aRot90, bool aShade, int aUsedX,
                                                      int aUsedY);
    static std::unique_ptr<TexturedSprite> CreateMasked(const MemSprite& aSou, int aPosx, int aPosy, int aMask,
                                                        int aSizeX, int aSizeY, int aTSizeX, int aTSizeY);

    // The pixels of aSprite as texture colours (the same four bytes each), e.g. to write them to a file.
    static std::vector<eng::Color32> ColorsOf(const MemSprite& aSprite);

    std::shared_ptr<eng::Texture> mTexture;
    eng::Ref<eng::Image> mUITexture;
    eng::Ref<eng::Node> mSpriteObj;

private:
    void MakeTexture();

    // Where the pixels are kept while the buffer has let go of them (see LetGoOfPixels); no texture else.
    eng::AtlasRegion mShownAt;
    // The box kept by PackPixels (no width: not packed) and its pixels, row by row.
    int mPackX = 0, mPackY = 0, mPackW = 0, mPackH = 0;
    std::vector<Pixel> mPacked;
};
