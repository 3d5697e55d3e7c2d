/*
 * Places images on pages with a single cursor, copies their pixels in with a repeated edge, and
 * hands back a region that shares ownership of the page. The cursor describes only the last page,
 * so Add never returns to space left on earlier ones. Each Add writes the pixels and the used box
 * before it marks the changed rectangle for the device. PageSizeFor needs no atlas; its results
 * suit the constructor.
 */
#include "platform/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

TextureAtlas::TextureAtlas(int aPageWidth, int aPageHeight)
    : mPageWidth(std::max(1, aPageWidth)), mPageHeight(std::max(1, aPageHeight)) {}

void TextureAtlas::PageSizeFor(int aWidth, int aHeight, int aCount, int aMaxSide, int& aPageWidth, int& aPageHeight) {
    const int w = std::max(1, aWidth) + 2 * BORDER;
    const int h = std::max(1, aHeight) + 2 * BORDER;
    const int count = std::max(1, aCount);
    const int side = aMaxSide > 0 ? std::min(aMaxSide, MAX_PAGE_SIDE) : MAX_PAGE_SIDE;
    // Columns for a page about as high as it is wide, as many as the side allows.
    int columns = static_cast<int>(std::ceil(std::sqrt(double(count) * double(h) / double(w))));
    // The inner max keeps the upper bound at 1 or more when a single cell is wider than the side,
    // as std::clamp needs ordered bounds. For 100 images of 62 x 62 a cell is 64, giving 10
    // columns and 10 rows, a 640 x 640 page. With a side of 512 both stop at 8, so 64 images fit.
    columns = std::clamp(columns, 1, std::max(1, side / w));
    const int rows = std::clamp((count + columns - 1) / columns, 1, std::max(1, side / h));
    aPageWidth = std::min(side, columns * w);
    aPageHeight = std::min(side, rows * h);
}

void TextureAtlas::NewPage(int aWidth, int aHeight) {
    auto page = std::make_shared<Texture>(aWidth, aHeight);
    page->SetWrapMode(WrapMode::Clamp);
    page->Data();  // blank storage: what no image covers is transparent
    page->Apply();
    mPages.push_back(std::move(page));
    // The cursor has to restart with the page, because its coordinates would otherwise refer to
    // the page before.
    mCursor = Cursor{};
}

AtlasRegion TextureAtlas::Add(const void* aRgba, int aWidth, int aHeight) {
    if (aRgba == nullptr || aWidth <= 0 || aHeight <= 0) {
        return {};
    }
    const int w = aWidth + 2 * BORDER;
    const int h = aHeight + 2 * BORDER;
    auto fits = [&](const Texture& aPage, int aX, int aY) {
        return aX + w <= aPage.GetWidth() && aY + h <= aPage.GetHeight();
    };
    // An oversized image takes a fresh page even when the last one has room. Later images may
    // still use what is left of that larger page.
    if (w > mPageWidth || h > mPageHeight) {
        NewPage(std::max(w, mPageWidth), std::max(h, mPageHeight));
    } else if (mPages.empty()) {
        NewPage(mPageWidth, mPageHeight);
    }
    int x = mCursor.x;
    int y = mCursor.shelfY;
    if (!fits(*mPages.back(), x, y)) {
        // The next shelf, above the tallest image of this one.
        x = 0;
        y = mCursor.shelfY + mCursor.shelfH;
        mCursor.shelfY = y;
        mCursor.shelfH = 0;
        // Only an image within the normal page size gets here, since an oversized one fits at the
        // corner of its fresh page. So the new page is sure to hold it, and x is already 0.
        if (!fits(*mPages.back(), x, y)) {
            NewPage(mPageWidth, mPageHeight);
            y = 0;
        }
    }
    mCursor.x = x + w;
    mCursor.shelfH = std::max(mCursor.shelfH, h);

    Texture& page = *mPages.back();
    const int pageW = page.GetWidth();
    Color32* out = page.Data();
    // Rows of the image with their edge texels repeated once on each side, the first and last row repeated
    // once below and above.
    for (int row = -BORDER; row < aHeight + BORDER; ++row) {
        const auto* src = static_cast<const unsigned char*>(aRgba) +
                          static_cast<size_t>(std::clamp(row, 0, aHeight - 1)) * static_cast<size_t>(aWidth) * sizeof(Color32);
        Color32* dst = out + static_cast<size_t>(y + BORDER + row) * static_cast<size_t>(pageW) + static_cast<size_t>(x);
        std::memcpy(static_cast<void*>(dst + BORDER), src, static_cast<size_t>(aWidth) * sizeof(Color32));
        // This runs for the border rows too, which fills the four corners with the nearest corner
        // texel.
        for (int b = 0; b < BORDER; ++b) {
            dst[b] = dst[BORDER];
            dst[BORDER + aWidth + b] = dst[BORDER + aWidth - 1];
        }
    }
    // The box of texels that are not transparent, so that a quad showing the image can be drawn trimmed.
    TextureRegion part{x + BORDER, y + BORDER, aWidth, aHeight, x + BORDER + aWidth, y + BORDER + aHeight, x + BORDER, y + BORDER};
    // The used box starts inverted, so the first row with a visible texel sets all its sides; a
    // fully transparent image leaves it inverted.
    for (int row = 0; row < aHeight; ++row) {
        const Color32* line = out + static_cast<size_t>(y + BORDER + row) * static_cast<size_t>(pageW) +
                              static_cast<size_t>(x + BORDER);
        int first = 0;
        while (first < aWidth && line[first].a == 0) {
            ++first;
        }
        if (first == aWidth) {
            continue;
        }
        int last = aWidth - 1;
        // No bounds check is needed: the texel at first is known to be visible and stops the loop.
        while (line[last].a == 0) {
            --last;
        }
        part.usedX0 = std::min(part.usedX0, x + BORDER + first);
        // The upper ends are exclusive: if only column 2 is visible, the box runs from 2 to 3
        // within the image.
        part.usedX1 = std::max(part.usedX1, x + BORDER + last + 1);
        part.usedY0 = std::min(part.usedY0, y + BORDER + row);
        part.usedY1 = std::max(part.usedY1, y + BORDER + row + 1);
    }
    page.AddRegion(part);
    // The rectangle covers the border as well, because linear filtering at the image's edge reads
    // it.
    page.ApplyRect(x, y, w, h);
    AtlasRegion region;
    region.texture = mPages.back();
    region.rect = Rect{float(x + BORDER), float(y + BORDER), float(aWidth), float(aHeight)};
    return region;
}

} // namespace eng
