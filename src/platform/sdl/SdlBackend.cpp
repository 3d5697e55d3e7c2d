#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// What Texture::mDeviceTexture holds for this backend.
struct SdlDeviceTexture {
    SDL_Texture* texture = nullptr;
    uint64_t owner = 0;
    int width = 0;
    int height = 0;
    // Every texel is opaque: drawn untinted by alpha it replaces what is below it (no blending needed).
    bool opaque = false;
    // The box of texels that are not wholly transparent, device rows (top first), ends exclusive; empty
    // (x1 <= x0) when every texel is transparent.
    int usedX0 = 0, usedY0 = 0, usedX1 = 0, usedY1 = 0;
    std::weak_ptr<char> rendererAlive;

    ~SdlDeviceTexture() {
        // Destroying the renderer destroys its textures; only a live renderer's texture is released here.
        if (texture != nullptr && !rendererAlive.expired()) {
            SDL_DestroyTexture(texture);
        }
    }
};

uint64_t NextOwnerId() {
    static std::atomic<uint64_t> sNext{1};
    return sNext.fetch_add(1);
}

bool IsDummyDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "dummy") == 0;
}

// SDL's software triangle rasteriser multiplies a triangle's doubled area (in half pixels, so 4 x the
// area in pixels) by texel coordinates in 32-bit integers and writes outside the frame when that overflows
// (a full-screen background picture is enough). Larger textured triangles are cut into smaller ones; the
// bound keeps a margin of four below the overflow.
constexpr double SOFTWARE_AREA_TEXEL_LIMIT = double(1u << 27);
// Cutting stops here (4096 pieces per triangle); a triangle still too large is dropped rather than drawn.
constexpr int SOFTWARE_MAX_SPLIT = 6;

double DoubledArea(const SDL_Vertex& aA, const SDL_Vertex& aB, const SDL_Vertex& aC) {
    const double ux = double(aB.position.x) - double(aA.position.x);
    const double uy = double(aB.position.y) - double(aA.position.y);
    const double vx = double(aC.position.x) - double(aA.position.x);
    const double vy = double(aC.position.y) - double(aA.position.y);
    return std::fabs(ux * vy - uy * vx);
}

SDL_Vertex Midpoint(const SDL_Vertex& aA, const SDL_Vertex& aB) {
    auto mid = [](Uint8 aX, Uint8 aY) { return static_cast<Uint8>((int(aX) + int(aY) + 1) / 2); };
    SDL_Vertex m;
    m.position = SDL_FPoint{(aA.position.x + aB.position.x) * 0.5f, (aA.position.y + aB.position.y) * 0.5f};
    m.color = SDL_Color{mid(aA.color.r, aB.color.r), mid(aA.color.g, aB.color.g), mid(aA.color.b, aB.color.b),
                        mid(aA.color.a, aB.color.a)};
    m.tex_coord = SDL_FPoint{(aA.tex_coord.x + aB.tex_coord.x) * 0.5f, (aA.tex_coord.y + aB.tex_coord.y) * 0.5f};
    return m;
}

// Appends the triangle to aOut, cut into four by its edge midpoints while it is too large for the software
// rasteriser; pieces wholly outside the aWidth x aHeight frame are left out.
void EmitSplit(const SDL_Vertex& aA, const SDL_Vertex& aB, const SDL_Vertex& aC, double aTexels, int aWidth,
               int aHeight, int aDepth, std::vector<SDL_Vertex>& aOut) {
    const float minX = std::min({aA.position.x, aB.position.x, aC.position.x});
    const float maxX = std::max({aA.position.x, aB.position.x, aC.position.x});
    const float minY = std::min({aA.position.y, aB.position.y, aC.position.y});
    const float maxY = std::max({aA.position.y, aB.position.y, aC.position.y});
    if (maxX < 0.0f || maxY < 0.0f || minX > float(aWidth) || minY > float(aHeight)) {
        return;
    }
    if (DoubledArea(aA, aB, aC) * aTexels <= SOFTWARE_AREA_TEXEL_LIMIT) {
        aOut.push_back(aA);
        aOut.push_back(aB);
        aOut.push_back(aC);
        return;
    }
    if (aDepth >= SOFTWARE_MAX_SPLIT) {
        return;
    }
    const SDL_Vertex ab = Midpoint(aA, aB);
    const SDL_Vertex bc = Midpoint(aB, aC);
    const SDL_Vertex ca = Midpoint(aC, aA);
    EmitSplit(aA, ab, ca, aTexels, aWidth, aHeight, aDepth + 1, aOut);
    EmitSplit(ab, aB, bc, aTexels, aWidth, aHeight, aDepth + 1, aOut);
    EmitSplit(ca, bc, aC, aTexels, aWidth, aHeight, aDepth + 1, aOut);
    EmitSplit(ab, bc, ca, aTexels, aWidth, aHeight, aDepth + 1, aOut);
}

// An upright rectangle with one colour whose texture coordinates follow its sides: what a plain scaled
// copy of a texture rectangle draws. Fills the source rectangle (texels) and the destination (pixels).
bool AsRectangleCopy(const SDL_Vertex& aA, const SDL_Vertex& aB, const SDL_Vertex& aC, const SDL_Vertex& aD,
                     int aTexW, int aTexH, SDL_Rect& aSource, SDL_FRect& aDest) {
    const SDL_Vertex* corners[4] = {&aA, &aB, &aC, &aD};
    for (const SDL_Vertex* v : corners) {
        if (v->color.r != aA.color.r || v->color.g != aA.color.g || v->color.b != aA.color.b ||
            v->color.a != aA.color.a) {
            return false;
        }
    }
    // Sides alternate vertical and horizontal, starting with either.
    const bool verticalFirst = aA.position.x == aB.position.x && aB.position.y == aC.position.y &&
                               aC.position.x == aD.position.x && aD.position.y == aA.position.y;
    const bool horizontalFirst = aA.position.y == aB.position.y && aB.position.x == aC.position.x &&
                                 aC.position.y == aD.position.y && aD.position.x == aA.position.x;
    if (!verticalFirst && !horizontalFirst) {
        return false;
    }
    // Corners in one column share u, corners in one row share v.
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& p = *corners[i];
        const SDL_Vertex& q = *corners[(i + 1) % 4];
        if (p.position.x == q.position.x && p.tex_coord.x != q.tex_coord.x) {
            return false;
        }
        if (p.position.y == q.position.y && p.tex_coord.y != q.tex_coord.y) {
            return false;
        }
    }
    const SDL_Vertex& c = aC;  // the corner opposite a
    const float left = std::min(aA.position.x, c.position.x);
    const float right = std::max(aA.position.x, c.position.x);
    const float top = std::min(aA.position.y, c.position.y);
    const float bottom = std::max(aA.position.y, c.position.y);
    if (!(right > left) || !(bottom > top)) {
        return false;
    }
    const float uLeft = aA.position.x == left ? aA.tex_coord.x : c.tex_coord.x;
    const float uRight = aA.position.x == left ? c.tex_coord.x : aA.tex_coord.x;
    const float vTop = aA.position.y == top ? aA.tex_coord.y : c.tex_coord.y;
    const float vBottom = aA.position.y == top ? c.tex_coord.y : aA.tex_coord.y;
    if (!(uRight > uLeft) || !(vBottom > vTop)) {
        return false;  // mirrored or empty: left to the triangles
    }
    // Only whole texels: the copy takes an integer source rectangle.
    auto texel = [](float aUv, int aSize, int& aOut) {
        const double t = double(aUv) * double(aSize);
        const double r = std::round(t);
        if (std::fabs(t - r) > 1e-3 || r < 0.0 || r > double(aSize)) {
            return false;
        }
        aOut = static_cast<int>(r);
        return true;
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!texel(uLeft, aTexW, x0) || !texel(uRight, aTexW, x1) || !texel(vTop, aTexH, y0) ||
        !texel(vBottom, aTexH, y1)) {
        return false;
    }
    aSource = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    aDest = SDL_FRect{left, top, right - left, bottom - top};
    return true;
}

// Notes which texels of a device texture's pixels (device rows, top first) are opaque or used at all.
void NoteCoverage(SdlDeviceTexture& aDevice, const Color32* aRows, int aW, int aH) {
    bool opaque = true;
    int x0 = aW, y0 = aH, x1 = 0, y1 = 0;
    for (int y = 0; y < aH; ++y) {
        const Color32* row = aRows + static_cast<size_t>(y) * static_cast<size_t>(aW);
        int first = -1;
        int last = -1;
        for (int x = 0; x < aW; ++x) {
            const uint8_t a = row[x].a;
            if (a != 255) {
                opaque = false;
            }
            if (a != 0) {
                if (first < 0) {
                    first = x;
                }
                last = x;
            }
        }
        if (first >= 0) {
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    aDevice.opaque = opaque;
    aDevice.usedX0 = x0;
    aDevice.usedY0 = y0;
    aDevice.usedX1 = x1;
    aDevice.usedY1 = y1;
}

// The turned-over rows of an upload are kept for the next one while they are small (a piece, a label); the
// rows of a large picture (a page background, the puzzle) are freed at once rather than held for the whole
// run as a further copy of pixels that the texture and its device copy already hold.
void LetGoOfLargeRows(std::vector<Color32>& aRows) {
    constexpr size_t KEPT_ROW_BYTES = 256 * 1024;
    if (aRows.capacity() * sizeof(Color32) > KEPT_ROW_BYTES) {
        std::vector<Color32>().swap(aRows);
    }
}

// Copies rows [aY0, aY1) and columns [aX0, aX1) of aTexture (row 0 at the bottom) to its device copy, through
// aRows, and adds what they hold to what is known of the device copy's texels.
void UploadPart(SdlDeviceTexture& aDevice, const Texture& aTexture, int aX0, int aY0, int aX1, int aY1,
                std::vector<Color32>& aRows) {
    const int w = aTexture.GetWidth();
    const int h = aTexture.GetHeight();
    const int partW = aX1 - aX0;
    const int partH = aY1 - aY0;
    if (partW <= 0 || partH <= 0) {
        return;
    }
    // Engine rows [aY0, aY1) are device rows [h - aY1, h - aY0), top first.
    const auto pixels = aTexture.GetPixels();
    aRows.resize(static_cast<size_t>(partW) * static_cast<size_t>(partH));
    for (int r = 0; r < partH; ++r) {
        const int engineRow = aY1 - 1 - r;
        std::memcpy(&aRows[static_cast<size_t>(r) * static_cast<size_t>(partW)],
                    &pixels[static_cast<size_t>(engineRow) * static_cast<size_t>(w) + static_cast<size_t>(aX0)],
                    static_cast<size_t>(partW) * sizeof(Color32));
    }
    const SDL_Rect part{aX0, h - aY1, partW, partH};
    SDL_UpdateTexture(aDevice.texture, &part, aRows.data(), partW * static_cast<int>(sizeof(Color32)));
    // The part joins what is known of the whole: opaque only if both are, used where either is.
    const bool wasOpaque = aDevice.opaque;
    const int ux0 = aDevice.usedX0, uy0 = aDevice.usedY0, ux1 = aDevice.usedX1, uy1 = aDevice.usedY1;
    NoteCoverage(aDevice, aRows.data(), partW, partH);
    aDevice.opaque = wasOpaque && aDevice.opaque;
    if (aDevice.usedX1 > aDevice.usedX0) {
        aDevice.usedX0 += part.x;
        aDevice.usedX1 += part.x;
        aDevice.usedY0 += part.y;
        aDevice.usedY1 += part.y;
        if (ux1 > ux0) {
            aDevice.usedX0 = std::min(aDevice.usedX0, ux0);
            aDevice.usedY0 = std::min(aDevice.usedY0, uy0);
            aDevice.usedX1 = std::max(aDevice.usedX1, ux1);
            aDevice.usedY1 = std::max(aDevice.usedY1, uy1);
        }
    } else {
        aDevice.usedX0 = ux0;
        aDevice.usedY0 = uy0;
        aDevice.usedX1 = ux1;
        aDevice.usedY1 = uy1;
    }
}

uint64_t RegionKey(int aX, int aTop) { return (uint64_t(uint32_t(aX)) << 32) | uint64_t(uint32_t(aTop)); }

// Whether two triangles (a, b, c) and (c, d, a) start at aIndices[0]: the shape every image's quad has.
bool IsQuadAt(const int* aIndices, int aLeft) {
    return aLeft >= 6 && aIndices[3] == aIndices[2] && aIndices[5] == aIndices[0];
}

// Whether the quad a b c d is an upright rectangle with opaque corners that covers the aW x aH screen.
bool CoversScreen(const SDL_Vertex& aA, const SDL_Vertex& aB, const SDL_Vertex& aC, const SDL_Vertex& aD, int aW,
                  int aH) {
    const SDL_Vertex* corners[4] = {&aA, &aB, &aC, &aD};
    for (const SDL_Vertex* v : corners) {
        if (v->color.a != 255) {
            return false;
        }
    }
    const bool verticalFirst = aA.position.x == aB.position.x && aB.position.y == aC.position.y &&
                               aC.position.x == aD.position.x && aD.position.y == aA.position.y;
    const bool horizontalFirst = aA.position.y == aB.position.y && aB.position.x == aC.position.x &&
                                 aC.position.y == aD.position.y && aD.position.x == aA.position.x;
    if (!verticalFirst && !horizontalFirst) {
        return false;
    }
    const float left = std::min(aA.position.x, aC.position.x);
    const float right = std::max(aA.position.x, aC.position.x);
    const float top = std::min(aA.position.y, aC.position.y);
    const float bottom = std::max(aA.position.y, aC.position.y);
    return left <= 0.0f && top <= 0.0f && right >= float(aW) && bottom >= float(aH);
}

// Shrinks the quad a b c d (triangles a b c and c d a) to the part whose texture coordinates lie in
// [aU0, aU1] x [aV0, aV1], into aOut (in the order a b c d). Returns 1 when aOut holds the smaller quad, 0
// when no part of the quad lies there (it draws nothing), -1 when the quad is no textured parallelogram of
// one colour with upright texture coordinates (it is drawn as it is).
int TrimQuad(const SDL_Vertex& aA, const SDL_Vertex& aB, const SDL_Vertex& aC, const SDL_Vertex& aD, float aU0,
             float aU1, float aV0, float aV1, SDL_Vertex* aOut) {
    const SDL_Vertex* corners[4] = {&aA, &aB, &aC, &aD};
    for (const SDL_Vertex* v : corners) {
        if (v->color.r != aA.color.r || v->color.g != aA.color.g || v->color.b != aA.color.b ||
            v->color.a != aA.color.a) {
            return -1;
        }
    }
    // a and c are opposite corners; b and d share one coordinate with each.
    const float u0 = aA.tex_coord.x;
    const float v0 = aA.tex_coord.y;
    const float u1 = aC.tex_coord.x;
    const float v1 = aC.tex_coord.y;
    if (u0 == u1 || v0 == v1) {
        return -1;
    }
    const SDL_Vertex* alongU = nullptr;  // the corner at (u1, v0)
    const SDL_Vertex* alongV = nullptr;  // the corner at (u0, v1)
    for (const SDL_Vertex* v : {&aB, &aD}) {
        if (v->tex_coord.x == u1 && v->tex_coord.y == v0) {
            alongU = v;
        } else if (v->tex_coord.x == u0 && v->tex_coord.y == v1) {
            alongV = v;
        }
    }
    if (alongU == nullptr || alongV == nullptr) {
        return -1;
    }
    // A parallelogram: the texture coordinates are affine over it.
    const float ex = aA.position.x + aC.position.x - aB.position.x - aD.position.x;
    const float ey = aA.position.y + aC.position.y - aB.position.y - aD.position.y;
    const float extent = std::fabs(aA.position.x - aC.position.x) + std::fabs(aA.position.y - aC.position.y);
    if (std::fabs(ex) + std::fabs(ey) > 1e-3f * std::max(1.0f, extent)) {
        return -1;
    }
    auto range = [](float aFrom, float aTo, float aLo, float aHi, float& aS0, float& aS1) {
        const float a = (aLo - aFrom) / (aTo - aFrom);
        const float b = (aHi - aFrom) / (aTo - aFrom);
        aS0 = std::max(0.0f, std::min(a, b));
        aS1 = std::min(1.0f, std::max(a, b));
    };
    float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
    range(u0, u1, aU0, aU1, s0, s1);
    range(v0, v1, aV0, aV1, t0, t1);
    if (!(s1 > s0) || !(t1 > t0)) {
        return 0;
    }
    const float dux = alongU->position.x - aA.position.x;
    const float duy = alongU->position.y - aA.position.y;
    const float dvx = alongV->position.x - aA.position.x;
    const float dvy = alongV->position.y - aA.position.y;
    auto at = [&](float aS, float aT) {
        SDL_Vertex v = aA;
        v.position = SDL_FPoint{aA.position.x + aS * dux + aT * dvx, aA.position.y + aS * duy + aT * dvy};
        v.tex_coord = SDL_FPoint{u0 + aS * (u1 - u0), v0 + aT * (v1 - v0)};
        return v;
    };
    // The same winding as the quad: a, then b's side, c, d's side.
    const bool bAlongU = alongU == &aB;
    aOut[0] = at(s0, t0);
    aOut[1] = bAlongU ? at(s1, t0) : at(s0, t1);
    aOut[2] = at(s1, t1);
    aOut[3] = bAlongU ? at(s0, t1) : at(s1, t0);
    return 1;
}

// How much of the two lists' beginnings draws the same: the batches before aPoint.batch whole and the first
// aPoint.index indices of that batch (whole triangles), with equal textures, clipping, triangles and
// vertices. Also counts the triangles that holds.
DrawPoint SameLeadingDraw(const DrawList& aA, const DrawList& aB, size_t& aTriangles) {
    aTriangles = 0;
    const size_t batches = std::min(aA.batches.size(), aB.batches.size());
    auto vertexEqual = [&](int aIndex) {
        return aIndex >= 0 && size_t(aIndex) < aA.vertices.size() && size_t(aIndex) < aB.vertices.size() &&
               aA.vertices[size_t(aIndex)] == aB.vertices[size_t(aIndex)];
    };
    for (size_t b = 0; b < batches; ++b) {
        const DrawBatch& x = aA.batches[b];
        const DrawBatch& y = aB.batches[b];
        if (x.texture != y.texture || x.textureSerial != y.textureSerial || x.textureVersion != y.textureVersion ||
            x.clip != y.clip || x.clipX != y.clipX || x.clipY != y.clipY || x.clipW != y.clipW ||
            x.clipH != y.clipH || x.firstIndex != y.firstIndex || x.indexCount < 0 || y.indexCount < 0) {
            return {b, 0};
        }
        const size_t first = size_t(std::max(0, x.firstIndex));
        const int count = std::min(x.indexCount, y.indexCount);
        if (first + size_t(count) > aA.indices.size() || first + size_t(count) > aB.indices.size()) {
            return {b, 0};
        }
        int same = 0;
        while (same < count) {
            const int k = aA.indices[first + size_t(same)];
            if (k != aB.indices[first + size_t(same)] || !vertexEqual(k)) {
                break;
            }
            ++same;
        }
        same -= same % 3;
        aTriangles += size_t(same / 3);
        if (same < x.indexCount || x.indexCount != y.indexCount) {
            return {b, same};
        }
    }
    return {batches, 0};
}

bool Before(const DrawPoint& aA, const DrawPoint& aB) {
    return aA.batch < aB.batch || (aA.batch == aB.batch && aA.index < aB.index);
}

// ---- Where a window opens ------------------------------------------------------------------------------

// Pixels of a window's title bar (or its top edge, without a frame) that must lie on a display, across and
// down, for the player to grab it and move the window.
constexpr int GRAB_WIDTH = 64;
constexpr int GRAB_HEIGHT = 8;

// The window's frame around its inside, in window system pixels.
struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

struct Placement {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

Borders WindowBorders(SDL_Window* aWindow) {
    Borders b;
    if (SDL_GetWindowBordersSize(aWindow, &b.top, &b.left, &b.bottom, &b.right) != 0) {
        return {};  // no frame, or a window system that does not tell
    }
    return Borders{std::max(0, b.top), std::max(0, b.left), std::max(0, b.bottom), std::max(0, b.right)};
}

// The part of every display that windows may use (without panels and docks).
std::vector<SDL_Rect> UsableAreas() {
    std::vector<SDL_Rect> areas;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect area{};
        if (SDL_GetDisplayUsableBounds(i, &area) == 0 || SDL_GetDisplayBounds(i, &area) == 0) {
            if (area.w > 0 && area.h > 0) {
                areas.push_back(area);
            }
        }
    }
    return areas;
}

int Overlap(int aFrom, int aLength, int aAreaFrom, int aAreaLength) {
    return std::max(0, std::min(aFrom + aLength, aAreaFrom + aAreaLength) - std::max(aFrom, aAreaFrom));
}

// The largest size of aW : aH's shape that fits FIT_SHARE of aArea: whole multiples of the reduced shape
// where one fits (540 x 960 gives exact 9 : 16 sizes), else the nearest pixels.
void FitShape(int& aW, int& aH, const SDL_Rect& aArea) {
    if (aW <= 0 || aH <= 0) {
        return;
    }
    const double roomW = SdlBackend::FIT_SHARE * double(aArea.w);
    const double roomH = SdlBackend::FIT_SHARE * double(aArea.h);
    const int g = std::gcd(aW, aH);
    const int shapeW = aW / g;
    const int shapeH = aH / g;
    const int k = int(std::min(roomW / double(shapeW), roomH / double(shapeH)));
    if (k >= 1) {
        aW = k * shapeW;
        aH = k * shapeH;
        return;
    }
    const double s = std::min(roomW / double(aW), roomH / double(aH));
    aW = std::max(1, int(double(aW) * s));
    aH = std::max(1, int(double(aH) * s));
}

// Whether the title bar of a window whose inside is at (aX, aY) lies on aArea enough to be grabbed.
bool TitleBarOn(const SDL_Rect& aArea, int aX, int aY, int aW, const Borders& aB) {
    const int top = aY - aB.top;
    const int across = Overlap(aX - aB.left, aW + aB.left + aB.right, aArea.x, aArea.w);
    return top >= aArea.y && top + GRAB_HEIGHT <= aArea.y + aArea.h && across >= std::min(GRAB_WIDTH, aW);
}

// Where the window's inside goes and how large it is, given its frame.
Placement PlaceOnDisplay(const SdlBackendOptions& aOptions, const Borders& aB) {
    Placement p{0, 0, aOptions.width, aOptions.height};
    const bool remembered = aOptions.x.has_value() && aOptions.y.has_value();
    if (remembered) {
        p.x = *aOptions.x;
        p.y = *aOptions.y;
    }
    const std::vector<SDL_Rect> areas = UsableAreas();
    if (areas.empty()) {
        return p;
    }
    // The display that shows most of the remembered window, else the first.
    SDL_Rect area = areas.front();
    if (remembered) {
        int64_t best = 0;
        for (const SDL_Rect& a : areas) {
            const int64_t shown = int64_t(Overlap(p.x - aB.left, p.w + aB.left + aB.right, a.x, a.w)) *
                                  int64_t(Overlap(p.y - aB.top, p.h + aB.top + aB.bottom, a.y, a.h));
            if (shown > best) {
                best = shown;
                area = a;
            }
        }
    }
    if (aOptions.fitDisplay || p.w + aB.left + aB.right > area.w || p.h + aB.top + aB.bottom > area.h) {
        FitShape(p.w, p.h, area);
    }
    const int frameW = p.w + aB.left + aB.right;
    const int frameH = p.h + aB.top + aB.bottom;
    if (!remembered) {
        p.x = area.x + (area.w - frameW) / 2 + aB.left;
        p.y = area.y + (area.h - frameH) / 2 + aB.top;
        return p;
    }
    for (const SDL_Rect& a : areas) {
        if (TitleBarOn(a, p.x, p.y, p.w, aB)) {
            return p;
        }
    }
    // Brought back inside its display, as little moved as it takes.
    p.x = std::clamp(p.x, area.x + aB.left, std::max(area.x + aB.left, area.x + area.w - frameW + aB.left));
    p.y = std::clamp(p.y, area.y + aB.top, std::max(area.y + aB.top, area.y + area.h - frameH + aB.top));
    return p;
}

} // namespace

SdlBackend::SdlBackend(Engine& aEngine, const SdlBackendOptions& aOptions)
    : mEngine(aEngine), mFonts(aEngine.GetResources()), mMaxAspectW(std::max(0, aOptions.maxAspectW)),
      mMaxAspectH(std::max(0, aOptions.maxAspectH)), mOwnerId(NextOwnerId()) {
    mDrawing = aOptions.drawing;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        mError = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    // Linear filtering for every texture made from now on (also set per texture below).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Full-resolution drawing on high-density screens: the drawing surface has the screen's own pixels.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= aOptions.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    int x = aOptions.x.value_or(int(SDL_WINDOWPOS_CENTERED));
    int y = aOptions.y.value_or(int(SDL_WINDOWPOS_CENTERED));
    int w = aOptions.width;
    int h = aOptions.height;
    if (aOptions.placeOnDisplay) {
        // Its frame is not known yet: placed as if it had none, and corrected once it is framed.
        const Placement p = PlaceOnDisplay(aOptions, Borders{});
        x = p.x;
        y = p.y;
        w = p.w;
        h = p.h;
    }
    mWindow = SDL_CreateWindow(aOptions.title.c_str(), x, y, w, h, flags);
    if (mWindow == nullptr) {
        mError = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    const bool wantSoftware = aOptions.software || IsDummyDriver();
    if (!wantSoftware) {
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED);
    }
    if (mRenderer == nullptr) {
        // No accelerated renderer here (or none wanted): the software renderer always works. It draws into
        // the window system's own framebuffer: left to itself SDL would hand every frame to OpenGL through a
        // texture, which costs about a third of a frame and the memory of a GL context.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (mRenderer == nullptr) {
        mError = std::string("SDL renderer: ") + SDL_GetError();
        return;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(mRenderer, &info) == 0) {
        mSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        mRendererName = info.name != nullptr ? info.name : "";
        if (info.max_texture_width > 0 && info.max_texture_height > 0) {
            mMaxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
        }
    }
    // After the renderer: making one may make the window again (an OpenGL window for an accelerated
    // renderer), and the window system places a new window again.
    if (aOptions.placeOnDisplay) {
        PlaceFramedWindow(aOptions);
    }
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    mAlive = std::make_shared<char>(0);
    mEngine.SetBackend(this);
    TrackWindow();
    if (aOptions.fullscreen) {
        SetFullscreen(true);
    }
    SyncScreenSize();
}

void SdlBackend::PlaceFramedWindow(const SdlBackendOptions& aOptions) {
    // A shown window is mapped by now; the window system's answers (its frame, where it put the window)
    // arrive with the events.
    SDL_PumpEvents();
    const Placement p = PlaceOnDisplay(aOptions, WindowBorders(mWindow));
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    if (w != p.w || h != p.h) {
        SDL_SetWindowSize(mWindow, p.w, p.h);
    }
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(mWindow, &x, &y);
    if (x != p.x || y != p.y) {
        SDL_SetWindowPosition(mWindow, p.x, p.y);
    }
}

SdlBackend::~SdlBackend() {
    if (mEngine.GetBackend() == this) {
        mEngine.SetBackend(nullptr);
    }
    mAlive.reset();
    if (mRenderer != nullptr) {
        if (mKeptTarget != nullptr) {
            SDL_DestroyTexture(mKeptTarget);
        }
        SDL_DestroyRenderer(mRenderer);
    }
    if (mWindow != nullptr) {
        SDL_DestroyWindow(mWindow);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::GetOutputSize(int& aWidth, int& aHeight) const {
    aWidth = 0;
    aHeight = 0;
    if (mRenderer == nullptr || SDL_GetRendererOutputSize(mRenderer, &aWidth, &aHeight) != 0) {
        if (mWindow != nullptr) {
            SDL_GetWindowSize(mWindow, &aWidth, &aHeight);
        }
    }
}

void SdlBackend::SyncScreenSize() {
    int w = 0;
    int h = 0;
    GetOutputSize(w, h);
    if (w <= 0 || h <= 0) {
        return;
    }
    mViewX = 0;
    mViewY = 0;
    mViewW = w;
    mViewH = h;
    if (mMaxAspectW > 0 && mMaxAspectH > 0 && int64_t(w) * mMaxAspectH > int64_t(h) * mMaxAspectW) {
        mViewW = std::max(1, int((int64_t(h) * mMaxAspectW + mMaxAspectH / 2) / mMaxAspectH));
        mViewX = (w - mViewW) / 2;
    }
    mEngine.SetScreenSize(mViewW, mViewH);
}

void SdlBackend::GetViewport(int& aX, int& aY, int& aWidth, int& aHeight) const {
    aX = mViewX;
    aY = mViewY;
    aWidth = mViewW;
    aHeight = mViewH;
}

std::optional<WindowState> SdlBackend::GetWindowState() const {
    if (mWindow == nullptr) {
        return std::nullopt;
    }
    WindowState state = mWindowed;
    state.fullscreen = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
    return state;
}

bool SdlBackend::SetFullscreen(bool aOn) {
    if (mWindow == nullptr) {
        return false;
    }
    TrackWindow();
    const WindowState windowed = mWindowed;
    if (SDL_SetWindowFullscreen(mWindow, aOn ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        mEngine.Log(std::string("fullscreen: ") + SDL_GetError());
        return false;
    }
    if (!aOn && windowed.width > 0 && windowed.height > 0) {
        // Back to the place and size it had, also where the window system does not restore them itself
        // (and would otherwise leave the screen's size as the window's).
        SDL_SetWindowSize(mWindow, windowed.width, windowed.height);
        SDL_SetWindowPosition(mWindow, windowed.x, windowed.y);
        mWindowed = windowed;
    }
    SyncScreenSize();
    mEngine.RequestRedraw();
    return true;
}

void SdlBackend::TrackWindow() {
    if (mWindow == nullptr) {
        return;
    }
    const Uint32 flags = SDL_GetWindowFlags(mWindow);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) {
        return;
    }
    SDL_GetWindowPosition(mWindow, &mWindowed.x, &mWindowed.y);
    SDL_GetWindowSize(mWindow, &mWindowed.width, &mWindowed.height);
}

void SdlBackend::OnDeviceReset() {
    mOwnerId = NextOwnerId();
    // The kept bottom of the frame went with the device's textures; its texture is made again.
    mKept = DrawPoint{};
    mKeptTriangles = 0;
    mLastList.Clear();
    if (mKeptTarget != nullptr) {
        SDL_DestroyTexture(mKeptTarget);
        mKeptTarget = nullptr;
    }
}

SDL_Texture* SdlBackend::PrepareTexture(const Texture& aTexture) {
    const int w = aTexture.GetWidth();
    const int h = aTexture.GetHeight();
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    // The device copy is a cache of the texture's pixels, so filling it is not a change of the texture.
    Texture& cache = const_cast<Texture&>(aTexture);
    auto* device = static_cast<SdlDeviceTexture*>(cache.mDeviceTexture.get());
    const bool mine = device != nullptr && device->owner == mOwnerId && device->texture != nullptr;
    if (mine && cache.mDeviceVersion == aTexture.GetVersion()) {
        return device->texture;  // current: its pixels are not read (a released picture is not decoded again)
    }
    if (aTexture.GetPixels().size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        return nullptr;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (mine && device->width == w && device->height == h &&
        aTexture.GetChangedSince(cache.mDeviceVersion, x0, y0, x1, y1)) {
        // Only a part was written since the device copy was made (an image added to an atlas page).
        UploadPart(*device, aTexture, x0, y0, x1, y1, mUploadRows);
        LetGoOfLargeRows(mUploadRows);
        cache.mDeviceVersion = aTexture.GetVersion();
        ++mUploadCount;
        return device->texture;
    }
    if (!mine || device->width != w || device->height != h) {
        SDL_Texture* made = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (made == nullptr) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        auto fresh = std::make_shared<SdlDeviceTexture>();
        fresh->texture = made;
        fresh->owner = mOwnerId;
        fresh->width = w;
        fresh->height = h;
        fresh->rendererAlive = mAlive;
        device = fresh.get();
        cache.mDeviceTexture = std::move(fresh);
    }
    // Engine textures keep row 0 at the bottom; the device's row 0 is the top.
    const auto pixels = aTexture.GetPixels();
    mUploadRows.resize(pixels.size());
    for (int y = 0; y < h; ++y) {
        std::memcpy(&mUploadRows[static_cast<size_t>(y) * static_cast<size_t>(w)],
                    &pixels[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)],
                    static_cast<size_t>(w) * sizeof(Color32));
    }
    SDL_UpdateTexture(device->texture, nullptr, mUploadRows.data(), w * static_cast<int>(sizeof(Color32)));
    NoteCoverage(*device, mUploadRows.data(), w, h);
    LetGoOfLargeRows(mUploadRows);
    cache.mDeviceVersion = aTexture.GetVersion();
    cache.ReleaseRemadePixels();  // a picture from a file: the device copy is all that drawing needs
    ++mUploadCount;
    return device->texture;
}

void SdlBackend::Render(const DrawList& aList) {
    if (mRenderer == nullptr || !mDrawing) {
        return;
    }
    mVertices.resize(aList.vertices.size());
    for (size_t i = 0; i < aList.vertices.size(); ++i) {
        const DrawVertex& v = aList.vertices[i];
        mVertices[i].position = SDL_FPoint{v.x, v.y};
        mVertices[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        mVertices[i].tex_coord = SDL_FPoint{v.u, v.v};
    }
    int startBatch = 0;
    int startIndex = 0;
    FindFirstVisible(aList, startBatch, startIndex);
    const DrawPoint start{size_t(startBatch), startIndex};
    const DrawPoint kept = PrepareKeptBottom(aList, start);
    mLastList = aList;

    SDL_RenderSetViewport(mRenderer, nullptr);
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, aList.clearColor.r, aList.clearColor.g, aList.clearColor.b,
                           aList.clearColor.a);
    SDL_RenderClear(mRenderer);
    // Everything below is drawn in the game's screen; clip rectangles are relative to it.
    const SDL_Rect view{mViewX, mViewY, mViewW, mViewH};
    SDL_RenderSetViewport(mRenderer, &view);
    if (kept.batch > 0 || kept.index > 0) {
        const SDL_Rect whole{0, 0, mViewW, mViewH};
        SDL_RenderCopy(mRenderer, mKeptTarget, nullptr, &whole);
        DrawRange(aList, kept);
    } else {
        DrawRange(aList, start);
    }
    SDL_RenderSetClipRect(mRenderer, nullptr);
}

DrawPoint SdlBackend::PrepareKeptBottom(const DrawList& aList, DrawPoint aStart) {
    // While one piece is dragged over a still board, every frame begins with the same triangles: they are
    // drawn once into a screen-sized texture, and each frame copies that and draws the rest over it.
    size_t triangles = 0;
    const DrawPoint common =
        mLastList.clearColor == aList.clearColor ? SameLeadingDraw(aList, mLastList, triangles) : DrawPoint{};
    if (mKeptTriangles > 0 && mKeptTarget != nullptr && mKeptW == mViewW && mKeptH == mViewH &&
        Before(aStart, mKept) && mKeptList.clearColor == aList.clearColor) {
        size_t keptSame = 0;
        // The kept bottom still holds, and is used unless this frame shares far more with the last one: a
        // pressed piece goes to the top, so the frame of the press keeps only what lies below the piece's
        // old place, and from the next frame on everything but the dragged piece stays the same.
        if (!Before(SameLeadingDraw(aList, mKeptList, keptSame), mKept) &&
            triangles < mKeptTriangles + KEEP_MIN_TRIANGLES) {
            return mKept;
        }
    }
    mKept = DrawPoint{};
    mKeptTriangles = 0;
    if (triangles < KEEP_MIN_TRIANGLES || !Before(aStart, common)) {
        return DrawPoint{};
    }
    if (mKeptTarget == nullptr || mKeptW != mViewW || mKeptH != mViewH) {
        if (mKeptTarget != nullptr) {
            SDL_DestroyTexture(mKeptTarget);
        }
        mKeptTarget = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, mViewW, mViewH);
        if (mKeptTarget == nullptr) {
            return DrawPoint{};
        }
        SDL_SetTextureBlendMode(mKeptTarget, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(mKeptTarget, SDL_ScaleModeNearest);
        mKeptW = mViewW;
        mKeptH = mViewH;
    }
    if (SDL_SetRenderTarget(mRenderer, mKeptTarget) != 0) {
        return DrawPoint{};
    }
    SDL_RenderSetViewport(mRenderer, nullptr);
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, aList.clearColor.r, aList.clearColor.g, aList.clearColor.b, 255);
    SDL_RenderClear(mRenderer);
    DrawRange(aList, aStart, common);
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderTarget(mRenderer, nullptr);
    mKeptList = aList;
    mKept = common;
    mKeptTriangles = triangles;
    return common;
}

void SdlBackend::DrawRange(const DrawList& aList, DrawPoint aFrom, DrawPoint aEnd) {
    const int vertexCount = static_cast<int>(mVertices.size());
    const size_t indexTotal = aList.indices.size();
    auto validBatch = [&](const DrawBatch& aBatch) {
        return aBatch.indexCount > 0 && aBatch.firstIndex >= 0 &&
               static_cast<size_t>(aBatch.firstIndex) + static_cast<size_t>(aBatch.indexCount) <= indexTotal;
    };
    const size_t end = std::min(aEnd.batch, aList.batches.size() - 1);
    for (size_t b = aFrom.batch; b <= end && b < aList.batches.size(); ++b) {
        const DrawBatch& batch = aList.batches[b];
        if (!validBatch(batch)) {
            continue;
        }
        const int skip = b == aFrom.batch ? std::clamp(aFrom.index, 0, batch.indexCount) : 0;
        const int stop = b == aEnd.batch ? std::clamp(aEnd.index, 0, batch.indexCount) : batch.indexCount;
        if (stop <= skip) {
            continue;
        }
        if (batch.clip) {
            if (batch.clipW <= 0 || batch.clipH <= 0) {
                continue;  // an empty scissor shows nothing
            }
            const SDL_Rect clip{batch.clipX, batch.clipY, batch.clipW, batch.clipH};
            SDL_RenderSetClipRect(mRenderer, &clip);
        } else {
            SDL_RenderSetClipRect(mRenderer, nullptr);
        }
        const int* indices = aList.indices.data() + batch.firstIndex + skip;
        const int count = stop - skip;
        SDL_Texture* texture = nullptr;
        const SdlDeviceTexture* device = nullptr;
        if (batch.texture != nullptr) {
            texture = PrepareTexture(*batch.texture);
            if (texture == nullptr) {
                continue;
            }
            device = static_cast<const SdlDeviceTexture*>(batch.texture->mDeviceTexture.get());
        }
        // Opaque pixels drawn without translucency replace what is below: copied, not blended.
        bool opaque = device == nullptr || device->opaque;
        for (int i = 0; opaque && i < count; ++i) {
            const int k = indices[i];
            opaque = k < 0 || k >= vertexCount || mVertices[size_t(k)].color.a == 255;
        }
        const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (texture != nullptr && mSoftware) {
            DrawSoftwareTextured(texture, *batch.texture, device->opaque, opaque, indices, count);
        } else if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, blend);
            DrawTrimmed(texture, *batch.texture, indices, count);
        } else {
            SDL_SetRenderDrawBlendMode(mRenderer, blend);
            SDL_RenderGeometry(mRenderer, nullptr, mVertices.data(), vertexCount, indices, count);
            SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        }
    }
}

void SdlBackend::FindFirstVisible(const DrawList& aList, int& aBatch, int& aIndex) {
    // The last opaque quad that covers the whole screen hides everything drawn before it (a page's
    // background over the canvas's): drawing starts there.
    aBatch = 0;
    aIndex = 0;
    const size_t vertexCount = mVertices.size();
    const size_t indexTotal = aList.indices.size();
    for (size_t b = 0; b < aList.batches.size(); ++b) {
        const DrawBatch& batch = aList.batches[b];
        if (batch.clip || batch.indexCount <= 0 || batch.firstIndex < 0 ||
            static_cast<size_t>(batch.firstIndex) + static_cast<size_t>(batch.indexCount) > indexTotal) {
            continue;
        }
        const int* indices = aList.indices.data() + batch.firstIndex;
        int known = -1;  // whether the batch's texture is opaque, once asked
        for (int i = 0; i + 2 < batch.indexCount;) {
            const int* t = indices + i;
            if (!IsQuadAt(t, batch.indexCount - i)) {
                i += 3;
                continue;
            }
            bool valid = true;
            for (int k = 0; k < 6; ++k) {
                valid = valid && t[k] >= 0 && static_cast<size_t>(t[k]) < vertexCount;
            }
            if (valid && CoversScreen(mVertices[size_t(t[0])], mVertices[size_t(t[1])], mVertices[size_t(t[2])],
                                      mVertices[size_t(t[4])], mViewW, mViewH)) {
                if (known < 0) {
                    known = 1;
                    if (batch.texture != nullptr) {
                        const SDL_Texture* device = PrepareTexture(*batch.texture);
                        const auto* cache = static_cast<const SdlDeviceTexture*>(batch.texture->mDeviceTexture.get());
                        known = device != nullptr && cache != nullptr && cache->opaque ? 1 : 0;
                    }
                }
                if (known == 1) {
                    aBatch = static_cast<int>(b);
                    aIndex = i;
                }
            }
            i += 6;
        }
    }
}

void SdlBackend::DrawTrimmed(SDL_Texture* aDevice, const Texture& aTexture, const int* aIndices, int aCount) {
    const auto& info = *static_cast<const SdlDeviceTexture*>(aTexture.mDeviceTexture.get());
    // A picture's quad shrunk to the texels that are not transparent (one texel more for the filter's
    // reach): the pixels it leaves out would blend nothing.
    const size_t vertexCount = mVertices.size();
    const float texW = float(info.width);
    const float texH = float(info.height);
    const bool trim = !info.opaque && (info.usedX0 > 1 || info.usedY0 > 1 || info.usedX1 < info.width - 1 ||
                                        info.usedY1 < info.height - 1);
    const float ux0 = float(info.usedX0 - 1) / texW;
    const float ux1 = float(info.usedX1 + 1) / texW;
    const float vy0 = float(info.usedY0 - 1) / texH;
    const float vy1 = float(info.usedY1 + 1) / texH;
    mSplitVertices.clear();
    const std::vector<TextureRegion>& regions = aTexture.GetRegions();
    if (mRegionTexture != aTexture.GetSerial() || mRegionCount != regions.size()) {
        // Where each image of the page begins (device rows, top first) -> its region.
        mRegionAt.clear();
        for (size_t k = 0; k < regions.size(); ++k) {
            mRegionAt[RegionKey(regions[k].x, info.height - regions[k].y - regions[k].h)] = k;
        }
        mRegionTexture = aTexture.GetSerial();
        mRegionCount = regions.size();
    }
    auto valid = [&](int aIndex) { return aIndex >= 0 && static_cast<size_t>(aIndex) < vertexCount; };
    for (int i = 0; i + 2 < aCount;) {
        const int* t = aIndices + i;
        if (!valid(t[0]) || !valid(t[1]) || !valid(t[2])) {
            break;  // SDL refuses such a list as well
        }
        if ((trim || !regions.empty()) && IsQuadAt(t, aCount - i) && valid(t[4])) {
            const SDL_Vertex& a = mVertices[size_t(t[0])];
            const SDL_Vertex& b = mVertices[size_t(t[1])];
            const SDL_Vertex& c = mVertices[size_t(t[2])];
            const SDL_Vertex& d = mVertices[size_t(t[4])];
            SDL_Vertex out[4];
            float bx0 = ux0, bx1 = ux1, by0 = vy0, by1 = vy1;
            bool boxed = trim;
            if (!regions.empty()) {
                // An image of an atlas page: trimmed to its own used box, found by its upper-left texel.
                const float u = std::min(std::min(a.tex_coord.x, b.tex_coord.x), std::min(c.tex_coord.x, d.tex_coord.x));
                const float v = std::min(std::min(a.tex_coord.y, b.tex_coord.y), std::min(c.tex_coord.y, d.tex_coord.y));
                const auto found = mRegionAt.find(RegionKey(int(std::lround(u * texW)), int(std::lround(v * texH))));
                if (found != mRegionAt.end()) {
                    const TextureRegion& r = regions[found->second];
                    const int h = info.height;
                    bx0 = float(r.usedX0 - 1) / texW;
                    bx1 = float(r.usedX1 + 1) / texW;
                    by0 = float(h - r.usedY1 - 1) / texH;
                    by1 = float(h - r.usedY0 + 1) / texH;
                    boxed = r.usedX1 > r.usedX0;
                    if (!boxed) {
                        i += 6;  // wholly transparent: nothing to draw
                        continue;
                    }
                }
            }
            const int kept = boxed ? TrimQuad(a, b, c, d, bx0, bx1, by0, by1, out) : -1;
            if (kept >= 0) {
                if (kept == 1) {
                    for (int k : {0, 1, 2, 2, 3, 0}) {
                        mSplitVertices.push_back(out[k]);
                    }
                }
                i += 6;
                continue;
            }
        }
        mSplitVertices.push_back(mVertices[size_t(t[0])]);
        mSplitVertices.push_back(mVertices[size_t(t[1])]);
        mSplitVertices.push_back(mVertices[size_t(t[2])]);
        i += 3;
    }
    if (!mSplitVertices.empty()) {
        SDL_RenderGeometry(mRenderer, aDevice, mSplitVertices.data(), static_cast<int>(mSplitVertices.size()), nullptr,
                           0);
    }
}

void SdlBackend::DrawSoftwareTextured(SDL_Texture* aDevice, const Texture& aTexture, bool aOpaqueTexels,
                                      bool aOpaqueBatch, const int* aIndices, int aCount) {
    const SDL_BlendMode blend = aOpaqueBatch ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const size_t vertexCount = mVertices.size();
    const int texW = aTexture.GetWidth();
    const int texH = aTexture.GetHeight();
    const double texels = double(std::max(texW, texH));
    const int w = mViewW;
    const int h = mViewH;
    auto valid = [&](int aIndex) { return aIndex >= 0 && static_cast<size_t>(aIndex) < vertexCount; };
    mSplitVertices.clear();
    auto flush = [&] {
        if (!mSplitVertices.empty()) {
            SDL_SetTextureBlendMode(aDevice, blend);
            SDL_RenderGeometry(mRenderer, aDevice, mSplitVertices.data(), static_cast<int>(mSplitVertices.size()),
                               nullptr, 0);
            mSplitVertices.clear();
        }
    };
    for (int i = 0; i + 2 < aCount;) {
        const int* t = aIndices + i;
        if (!valid(t[0]) || !valid(t[1]) || !valid(t[2])) {
            break;  // SDL refuses such a list as well
        }
        // Two triangles (a, b, c) and (c, d, a) over an upright textured rectangle: SDL's rectangle blitter
        // draws them several times faster than its triangle rasteriser, and without its overflow.
        if (i + 5 < aCount && t[3] == t[2] && t[5] == t[0] && valid(t[4])) {
            SDL_Rect source{};
            SDL_FRect dest{};
            const SDL_Vertex& a = mVertices[size_t(t[0])];
            if (AsRectangleCopy(a, mVertices[size_t(t[1])], mVertices[size_t(t[2])], mVertices[size_t(t[4])], texW,
                                texH, source, dest)) {
                flush();
                // The copy records the modulation when it is queued.
                SDL_SetTextureColorMod(aDevice, a.color.r, a.color.g, a.color.b);
                SDL_SetTextureAlphaMod(aDevice, a.color.a);
                SDL_SetTextureBlendMode(aDevice,
                                        aOpaqueTexels && a.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_RenderCopyF(mRenderer, aDevice, &source, &dest);
                i += 6;
                continue;
            }
        }
        EmitSplit(mVertices[size_t(t[0])], mVertices[size_t(t[1])], mVertices[size_t(t[2])], texels, w, h, 0,
                  mSplitVertices);
        i += 3;
    }
    flush();
    SDL_SetTextureColorMod(aDevice, 255, 255, 255);
    SDL_SetTextureAlphaMod(aDevice, 255);
}

std::shared_ptr<Texture> SdlBackend::CaptureFrame() {
    const int w = mViewW;
    const int h = mViewH;
    if (mRenderer == nullptr || w <= 0 || h <= 0) {
        return nullptr;
    }
    if (!mDrawing) {
        // Nothing was drawn: a black frame of the screen's size, so what takes it (the fader) goes on as
        // with a drawn one.
        auto black = std::make_shared<Texture>(w, h, TextureFormat::RGB24);
        std::fill_n(black->Data(), static_cast<size_t>(w) * static_cast<size_t>(h), Color32{0, 0, 0, 255});
        black->Apply();
        return black;
    }
    std::vector<Color32> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The game's screen, in the drawing surface's coordinates.
    SDL_RenderSetViewport(mRenderer, nullptr);
    const SDL_Rect view{mViewX, mViewY, w, h};
    if (SDL_RenderReadPixels(mRenderer, &view, SDL_PIXELFORMAT_RGBA32, rows.data(),
                             w * static_cast<int>(sizeof(Color32))) != 0) {
        return nullptr;
    }
    auto shot = std::make_shared<Texture>(w, h, TextureFormat::RGB24);
    Color32* out = shot->Data();
    for (int y = 0; y < h; ++y) {
        const Color32* src = &rows[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)];
        Color32* dst = out + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            dst[x] = Color32{src[x].r, src[x].g, src[x].b, 255};
        }
    }
    shot->Apply();
    return shot;
}

void SdlBackend::Present() {
    if (mRenderer != nullptr && mDrawing) {
        SDL_RenderPresent(mRenderer);
    }
}

} // namespace eng
