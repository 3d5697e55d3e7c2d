/*
 * Turns a label's string into a texture and a quad that shows it. PrepareDraw breaks the text into
 * lines, renders them at the shown pixel size and keeps the result in mTexture along with the
 * inputs it came from. PopulateMesh places that texture in the node's rectangle through
 * mUnitsPerPixel, so it shows whatever the last PrepareDraw left. The preferred-size getters
 * measure at the plain font size and leave the cache alone.
 */
#include "platform/Engine.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

namespace {

// Text is rendered at most this many pixels high a line, in a block of lines of at most MAX_BLOCK_SIDE
// pixels a side and MAX_BLOCK_PIXELS in all (32 MB); a larger text is not drawn. A damaged file's font size,
// rectangle or text must not ask the font library for gigabytes.
constexpr int MAX_PIXEL_SIZE = 512;
constexpr int MAX_BLOCK_SIDE = 8192;
constexpr int64_t MAX_BLOCK_PIXELS = int64_t{8} << 20;

// aValue rounded down into 0 .. aMax (0 for NaN), without the undefined conversion of a float too large.
int FloorInRange(float aValue, int aMax) {
    // Written as a negation because a comparison with NaN is false, which sends NaN to 0 as well.
    if (!(aValue >= 0.0f)) {
        return 0;
    }
    return aValue >= float(aMax) ? aMax : static_cast<int>(std::floor(aValue));
}

// The result has at least one entry: "" gives one empty line, and "a\n" gives "a" and "".
std::vector<std::string> SplitLines(const std::string& aText) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = aText.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(aText.substr(start));
            return lines;
        }
        lines.push_back(aText.substr(start, end - start));
        start = end + 1;
    }
}

// Greedy word wrap: words stay whole; a word wider than the width gets a line of its own.
std::vector<std::string> WrapLine(const std::string& aLine, float aWidth, int aPixelSize, IFontService& aFonts) {
    std::vector<std::string> out;
    std::string current;
    size_t pos = 0;
    // pos may equal the size after a trailing space, where substr still gives an empty word; after
    // the last word pos is size + 1 and the loop ends.
    while (pos <= aLine.size()) {
        size_t end = aLine.find(' ', pos);
        if (end == std::string::npos) {
            end = aLine.size();
        }
        const std::string word = aLine.substr(pos, end - pos);
        pos = end + 1;
        // Runs of spaces collapse and leading ones vanish: "a  b" becomes "a b".
        if (word.empty()) {
            continue;
        }
        const std::string candidate = current.empty() ? word : current + " " + word;
        // The first word of a line is accepted unmeasured, so an overwide word never pushes an
        // empty line ahead of itself.
        if (current.empty() || aFonts.MeasureText(candidate, aPixelSize) <= aWidth) {
            current = candidate;
        } else {
            out.push_back(current);
            current = word;
        }
    }
    // Pushed even when empty, so a blank paragraph still takes up one line.
    out.push_back(current);
    return out;
}

// 0 is left, 1 centre, 2 right. PrepareDraw uses it for lines within the block, PopulateMesh for
// the block within the rectangle.
int HorizontalOf(TextAlign aAlign) {
    switch (aAlign) {
    case TextAlign::UpperLeft:
    case TextAlign::MiddleLeft:
    case TextAlign::LowerLeft:
        return 0;
    case TextAlign::UpperCenter:
    case TextAlign::MiddleCenter:
    case TextAlign::LowerCenter:
        return 1;
    default:
        return 2;
    }
}

// 0 is top, 1 middle, 2 bottom.
int VerticalOf(TextAlign aAlign) {
    switch (aAlign) {
    case TextAlign::UpperLeft:
    case TextAlign::UpperCenter:
    case TextAlign::UpperRight:
        return 0;
    case TextAlign::MiddleLeft:
    case TextAlign::MiddleCenter:
    case TextAlign::MiddleRight:
        return 1;
    default:
        return 2;
    }
}

} // namespace

float Text::GetPreferredWidth() const {
    IBackend* backend = GetEngine().GetBackend();
    if (backend == nullptr || text.empty() || fontSize <= 0) {
        return 0.0f;
    }
    float width = 0.0f;
    // Breaks at newlines only; wrap is ignored, so this is the width of the widest unwrapped line.
    for (const std::string& line : SplitLines(text)) {
        width = std::max(width, backend->Fonts().MeasureText(line, fontSize));
    }
    return width;
}

float Text::GetPreferredHeight() const {
    IBackend* backend = GetEngine().GetBackend();
    if (backend == nullptr || text.empty() || fontSize <= 0) {
        return 0.0f;
    }
    IFontService& fonts = backend->Fonts();
    size_t lines = 0;
    for (const std::string& paragraph : SplitLines(text)) {
        // A paragraph that wraps into three lines plus a short one count as four line heights.
        lines += wrap ? WrapLine(paragraph, GetNode()->GetRect().w, fontSize, fonts).size() : 1;
    }
    return float(lines) * fonts.LineHeight(fontSize);
}

void Text::PrepareDraw() {
    IBackend* backend = GetEngine().GetBackend();
    if (backend == nullptr || text.empty() || fontSize <= 0) {
        mTexture.reset();
        // pixelSize is at least 1, so -1 can't match and the next call with text renders afresh.
        mCachedPixelSize = -1;
        return;
    }
    // Lines break where they do at the label's layout size, so a label keeps its lines while it grows or
    // shrinks; the glyphs are drawn at the pixel size the label is shown at (its node's scale included),
    // so they are never a scaled-up picture of smaller ones.
    const float canvasScale = GetEngine().GetCanvasScale();
    const Affine toWorld = GetNode()->GetLocalToWorldMatrix();
    // The length of (c, d) serves as the scale: c = 0, d = 2 gives 2, and signs drop out.
    float shown = std::sqrt(toWorld.c * toWorld.c + toWorld.d * toWorld.d);
    if (!std::isfinite(shown) || shown <= 0.0f) {
        shown = 1.0f;  // not visible at all: the layout size does
    }
    shown = std::clamp(shown, MIN_SHOWN_SCALE, MAX_SHOWN_SCALE);
    const float wanted = float(fontSize) * canvasScale;
    // Compared before rounding, so a huge or NaN value becomes MAX_PIXEL_SIZE and never reaches
    // lround. The lower bound of 1 keeps the divisions below valid.
    const int layoutPixels =
        wanted < float(MAX_PIXEL_SIZE) ? std::max(1, static_cast<int>(std::lround(wanted))) : MAX_PIXEL_SIZE;
    const float shownPixels = wanted * shown;
    const int pixelSize = shownPixels < float(MAX_PIXEL_SIZE)
                              ? std::max(1, static_cast<int>(std::lround(shownPixels)))
                              : MAX_PIXEL_SIZE;
    // With fontSize 20, canvas scale 2 and shown 1.5, layoutPixels is 40 and pixelSize 60. One
    // layout pixel is then 0.5 units, so a rectangle 200 wide wraps at 400 pixels.
    const float unitsPerLayoutPixel = float(fontSize) / float(layoutPixels);
    const int wrapWidth = wrap ? FloorInRange(GetNode()->GetRect().w / unitsPerLayoutPixel, MAX_BLOCK_SIDE) : -1;
    const int align = HorizontalOf(alignment);
    // Colour, vertical alignment and position are not compared, since PopulateMesh applies them
    // without a new texture.
    if (mCachedPixelSize == pixelSize && mCachedLayoutPixels == layoutPixels && mCachedWrapWidth == wrapWidth &&
        mCachedAlign == align && mCachedText == text) {
        return;
    }
    // The inputs are stored before rendering, so a text rejected below is not tried again on each
    // call until one of them changes.
    mCachedText = text;
    mCachedPixelSize = pixelSize;
    mCachedLayoutPixels = layoutPixels;
    mCachedWrapWidth = wrapWidth;
    mCachedAlign = align;
    mUnitsPerPixel = float(fontSize) / float(pixelSize);
    // Dropped first: each early return below then leaves no texture, and PopulateMesh makes no
    // quad.
    mTexture.reset();

    IFontService& fonts = backend->Fonts();
    std::vector<std::string> lines;
    for (const std::string& paragraph : SplitLines(text)) {
        if (wrapWidth >= 0) {
            for (std::string& l : WrapLine(paragraph, float(wrapWidth), layoutPixels, fonts)) {
                lines.push_back(std::move(l));
            }
        } else {
            lines.push_back(paragraph);
        }
    }
    std::vector<std::shared_ptr<Texture>> rendered;
    int lineHeight = std::max(1, static_cast<int>(std::ceil(fonts.LineHeight(pixelSize))));
    // Checked before any line is rendered. At a line height of 40, 204 lines (8160) pass and 205
    // (8200) do not.
    if (int64_t{lineHeight} * static_cast<int64_t>(lines.size()) > MAX_BLOCK_SIDE) {
        return;  // too many lines to draw: nothing is shown
    }
    for (const std::string& l : lines) {
        // The negated test also turns away a NaN width.
        if (!(fonts.MeasureText(l, pixelSize) <= float(MAX_BLOCK_SIDE))) {
            return;  // a line too long to draw
        }
    }
    int blockWidth = 0;
    for (const std::string& l : lines) {
        std::shared_ptr<Texture> t = l.empty() ? nullptr : fonts.RenderText(l, pixelSize);
        if (t) {
            blockWidth = std::max(blockWidth, t->GetWidth());
            lineHeight = std::max(lineHeight, t->GetHeight());
        }
        // A null entry is kept for an empty line, because the index decides how far down each line
        // sits.
        rendered.push_back(std::move(t));
    }
    if (blockWidth <= 0) {
        return;
    }
    // A lone line is as wide as its block, so there is nothing to align and its texture is used
    // directly.
    if (rendered.size() == 1) {
        mTexture = rendered[0];
        return;
    }
    // Several lines: one texture, lines top to bottom, each aligned within the block.
    const int64_t blockPixels = int64_t{blockWidth} * int64_t{lineHeight} * static_cast<int64_t>(rendered.size());
    // Tested again because the rendered textures may be wider or taller than the measurements, and
    // lineHeight may have grown.
    if (blockWidth > MAX_BLOCK_SIDE || int64_t{lineHeight} * static_cast<int64_t>(rendered.size()) > MAX_BLOCK_SIDE ||
        blockPixels > MAX_BLOCK_PIXELS) {
        return;
    }
    const int blockHeight = lineHeight * static_cast<int>(rendered.size());
    auto block = std::make_shared<Texture>(blockWidth, blockHeight);
    Color32* out = block->Data();
    // The copy below skips empty lines and the space beside shorter ones, so those pixels must
    // start out transparent.
    std::fill(out, out + static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight), Color32{255, 255, 255, 0});
    for (size_t i = 0; i < rendered.size(); ++i) {
        const Texture* t = rendered[i].get();
        if (t == nullptr) {
            continue;
        }
        const int tw = t->GetWidth();
        const int th = t->GetHeight();
        const int x0 = align == 0 ? 0 : (align == 1 ? (blockWidth - tw) / 2 : blockWidth - tw);
        // Row 0 is the bottom, so the first line goes highest. Three lines of height 20 with
        // textures 18 high start at rows 42, 22 and 2.
        const int y0 = blockHeight - static_cast<int>(i) * lineHeight - th;
        const auto src = t->GetPixels();
        for (int y = 0; y < th; ++y) {
            for (int x = 0; x < tw; ++x) {
                const int dx = x0 + x, dy = y0 + y;
                if (dx < 0 || dy < 0 || dx >= blockWidth || dy >= blockHeight) {
                    continue;
                }
                out[static_cast<size_t>(dy) * static_cast<size_t>(blockWidth) + static_cast<size_t>(dx)] =
                    src[static_cast<size_t>(y) * static_cast<size_t>(tw) + static_cast<size_t>(x)];
            }
        }
    }
    block->SetWrapMode(WrapMode::Clamp);
    // Writing through Data leaves the version as it was; Apply raises it, so it comes after the
    // last pixel.
    block->Apply();
    mTexture = std::move(block);
}

void Text::PopulateMesh(Mesh& aMesh) const {
    aMesh.Clear();
    if (!mTexture) {
        return;
    }
    const Rect rect = GetNode()->GetRect();
    // Back from pixels to layout units: at fontSize 20 and pixelSize 60, a texture 300 wide covers
    // 100 units.
    const float w = float(mTexture->GetWidth()) * mUnitsPerPixel;
    const float h = float(mTexture->GetHeight()) * mUnitsPerPixel;
    const int horizontal = HorizontalOf(alignment);
    const int vertical = VerticalOf(alignment);
    // In a rectangle at x 10 and 200 wide, a block of 100 starts at 10, 60 or 110. A block wider
    // than the rectangle sticks out, on both sides when centred.
    const float x = horizontal == 0 ? rect.x : (horizontal == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w);
    // y grows upwards, so top alignment measures down from rect.y + rect.h.
    const float y = vertical == 0 ? rect.y + rect.h - h : (vertical == 1 ? rect.y + (rect.h - h) * 0.5f : rect.y);
    const Color32 c = ToColor32(color);
    const int base = static_cast<int>(aMesh.vertices.size());
    // The lower-left corner takes texture coordinate (0, 0), matching row 0 at the bottom of the
    // texture.
    aMesh.vertices.push_back({{x, y, 0.0f}, c, {0.0f, 0.0f}});
    aMesh.vertices.push_back({{x, y + h, 0.0f}, c, {0.0f, 1.0f}});
    aMesh.vertices.push_back({{x + w, y + h, 0.0f}, c, {1.0f, 1.0f}});
    aMesh.vertices.push_back({{x + w, y, 0.0f}, c, {1.0f, 0.0f}});
    for (int i : {0, 1, 2, 2, 3, 0}) {
        aMesh.indices.push_back(base + i);
    }
}

} // namespace eng
