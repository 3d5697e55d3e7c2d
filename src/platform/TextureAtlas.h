#pragma once
// Many small images packed into few large textures (pages), so that a scene of many of them (a board's
// pieces and their shadows) draws in few batches and holds one device copy of each image. Images are
// placed on shelves, left to right, a new shelf above the last one when a row is full, a new page when a
// page is full. Every image gets a border of one texel that repeats its edge texels: sampled with linear
// filtering at its edges it gives what a texture of its own, clamped, would give. Images are never taken
// out one by one; the pages go when the atlas and every sprite on them are gone.

#include "platform/Texture.h"
#include "platform/Types.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

// Where an image of the atlas lies: its page and its rectangle there (texture pixels, origin bottom-left,
// without the border).
struct AtlasRegion {
    std::shared_ptr<Texture> texture;
    Rect rect{};
};

class TextureAtlas {
public:
    static constexpr int BORDER = 1;
    // The largest page side where the device tells no limit of its own (the software renderer).
    static constexpr int MAX_PAGE_SIDE = 4096;

    // Pages of aPageWidth x aPageHeight texels (at least 1 x 1).
    TextureAtlas(int aPageWidth, int aPageHeight);
    // A page size that holds aCount images of aWidth x aHeight (with their borders), about square, within
    // the device's largest side aMaxSide (0: MAX_PAGE_SIDE); fewer fit when that is too small.
    static void PageSizeFor(int aWidth, int aHeight, int aCount, int aMaxSide, int& aPageWidth, int& aPageHeight);

    // Copies the aWidth x aHeight pixels (four bytes each, r g b a, row 0 at the bottom) into a page and tells where they are; visible
    // on the page's next draw (only that part of the page is copied to the device again). An image larger
    // than a page gets a page of its own size. An empty image gives an empty region.
    AtlasRegion Add(const void* aRgba, int aWidth, int aHeight);

    const std::vector<std::shared_ptr<Texture>>& GetPages() const { return mPages; }
    int GetPageWidth() const { return mPageWidth; }
    int GetPageHeight() const { return mPageHeight; }

private:
    // Where the next image goes on the last page: the shelf's bottom row and height, and the next column.
    struct Cursor {
        int x = 0;
        int shelfY = 0;
        int shelfH = 0;
    };
    // A new page of aWidth x aHeight, blank, and the cursor at its lower-left corner.
    void NewPage(int aWidth, int aHeight);

    int mPageWidth;
    int mPageHeight;
    std::vector<std::shared_ptr<Texture>> mPages;
    Cursor mCursor;
};

} // namespace eng
