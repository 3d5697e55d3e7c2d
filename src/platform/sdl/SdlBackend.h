#pragma once
// The SDL2 window and renderer behind the engine: draws the engine's draw lists with SDL_RenderGeometry,
// keeps one device texture per engine texture, reads back finished frames and presents them.

#include "platform/Engine.h"
#include "platform/sdl/SdlFonts.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

// A place in a draw list: batch, and index within that batch.
struct DrawPoint {
    size_t batch = 0;
    int index = 0;
};

struct SdlBackendOptions {
    int width = 540;
    int height = 960;
    // Where the window's inside opens (window system coordinates); centred on the first screen without.
    std::optional<int> x;
    std::optional<int> y;
    // A window the player sees is kept on a display: with fitDisplay it opens at the largest size of
    // width : height's shape within FIT_SHARE of the display's usable area, centred on it; a place whose
    // title bar would lie off every display, or a size larger than the display, is brought back inside it.
    // The window's frame counts as soon as the window system tells its size.
    bool placeOnDisplay = false;
    bool fitDisplay = false;
    bool fullscreen = false;
    // The widest game screen, as width : height; a wider drawing surface shows the game's screen in its
    // middle with bars at the sides. 0 : 0 uses the whole surface, whatever its shape.
    int maxAspectW = 0;
    int maxAspectH = 0;
    std::string title = "Zelkor Jigsaw";
    // Use the software renderer even when a display could accelerate (always so with the dummy driver).
    bool software = false;
    bool hidden = false;
    // False: nothing is drawn, uploaded or presented (tests that only step and lay out the game); text is
    // still measured and rendered by the real fonts, and a captured frame is black.
    bool drawing = true;
};

class SdlBackend : public IBackend {
public:
    // The share of a display's usable area (in width and height) that a fitted window takes at most.
    static constexpr double FIT_SHARE = 0.9;

    // Opens the window and the renderer, hands the engine its screen size and becomes its backend.
    // IsOk() tells whether that worked; a backend that failed draws nothing.
    explicit SdlBackend(Engine& aEngine, const SdlBackendOptions& aOptions = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool IsOk() const { return mRenderer != nullptr; }
    const std::string& GetError() const { return mError; }
    bool IsSoftware() const { return mSoftware; }
    bool IsDrawing() const { return mDrawing; }
    // SDL's name of the renderer in use ("software", "opengl", ...).
    const std::string& GetRendererName() const { return mRendererName; }

    void Render(const DrawList& aList) override;
    std::shared_ptr<Texture> CaptureFrame() override;
    void Present() override;
    IFontService& Fonts() override { return mFonts; }
    int GetMaxTextureSize() const override { return mMaxTextureSize; }
    bool IsAccelerated() const override { return mRenderer != nullptr && !mSoftware; }
    // Fullscreen is the desktop's own size (no change of display mode).
    std::optional<WindowState> GetWindowState() const override;
    bool SetFullscreen(bool aOn) override;
    // Notes the window's place and size after the window system moved or resized it; while it is
    // fullscreen or maximised the windowed place kept before stays.
    void TrackWindow();

    SDL_Window* GetWindow() const { return mWindow; }
    SDL_Renderer* GetRenderer() const { return mRenderer; }
    // The size of the drawing surface in pixels (larger than the window size on high-density screens).
    void GetOutputSize(int& aWidth, int& aHeight) const;
    // Hands the engine the size of the game's screen (after a window resize): the whole drawing surface,
    // or, on a surface wider than the options' widest aspect, a centred part of it with bars at the sides
    // (a portrait game keeps its shape in a landscape window or on a fullscreen monitor).
    void SyncScreenSize();
    // The game's screen inside the drawing surface, in output pixels: left, top, width, height.
    void GetViewport(int& aX, int& aY, int& aWidth, int& aHeight) const;
    // The device lost its textures: every texture is uploaded again when next drawn.
    void OnDeviceReset();
    // The next frame is drawn whole, none of it copied from the kept bottom of the last one (benches that
    // measure a whole frame).
    void DropKeptFrame() {
        mKept = DrawPoint{};
        mKeptTriangles = 0;
        mLastList.Clear();
    }
    // Number of device texture uploads so far (creation or update); lets tests see the cache work.
    uint64_t GetUploadCount() const { return mUploadCount; }

private:
    // Moves and sizes the new window where its options want it, now that the window system has framed it:
    // a window system that puts the frame's corner, not the inside's, at the place asked for (and so would
    // shift a window by its title bar at every start) is corrected here.
    void PlaceFramedWindow(const SdlBackendOptions& aOptions);
    SDL_Texture* PrepareTexture(const Texture& aTexture);
    // Textured triangles through the software renderer: upright rectangles as scaled copies, the rest cut
    // smaller where its rasteriser would overflow.
    // aOpaqueTexels: the texture has no translucent texel; aOpaqueBatch: neither have the triangles' colours
    // (opaque rectangles and triangles are copied without blending).
    void DrawSoftwareTextured(SDL_Texture* aDevice, const Texture& aTexture, bool aOpaqueTexels, bool aOpaqueBatch,
                              const int* aIndices, int aCount);
    // Textured triangles through an accelerated renderer, each picture's quad trimmed to the texels that
    // are not transparent (a piece's buffer is mostly empty around it).
    void DrawTrimmed(SDL_Texture* aDevice, const Texture& aTexture, const int* aIndices, int aCount);
    // Where drawing starts: the batch and index of the last opaque quad that covers the whole screen
    // (0, 0 when none does); nothing before it can be seen.
    void FindFirstVisible(const DrawList& aList, int& aBatch, int& aIndex);
    // Draws aList from aFrom up to aEnd (batch aEnd.batch's first aEnd.index indices drawn, no later ones).
    void DrawRange(const DrawList& aList, DrawPoint aFrom, DrawPoint aEnd = DrawPoint{SIZE_MAX, 0});
    // The frame's bottom kept drawn in mKeptTarget: where in aList what it holds ends (nothing kept: the
    // start of the list, and the frame is drawn whole). Made anew when this frame and the last begin with at
    // least KEEP_MIN_TRIANGLES equal triangles that the kept ones are not, or with KEEP_MIN_TRIANGLES more
    // equal triangles than the kept ones.
    DrawPoint PrepareKeptBottom(const DrawList& aList, DrawPoint aStart);

    Engine& mEngine;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    bool mSoftware = false;
    bool mDrawing = true;
    std::string mRendererName;
    std::string mError;
    int mMaxTextureSize = 0;
    SdlFonts mFonts;
    WindowState mWindowed;
    int mMaxAspectW = 0;
    int mMaxAspectH = 0;
    int mViewX = 0;
    int mViewY = 0;
    int mViewW = 0;
    int mViewH = 0;
    // Device textures remember which renderer (and which device generation) made them; a texture made by
    // another backend, or before a device reset, is made again instead of being used.
    uint64_t mOwnerId = 0;
    // Expires with the renderer, so device textures released later do not touch a destroyed renderer.
    std::shared_ptr<char> mAlive;
    std::vector<SDL_Vertex> mVertices;
    std::vector<SDL_Vertex> mSplitVertices;
    std::vector<Color32> mUploadRows;
    // The regions of the atlas page DrawTrimmed drew last, by where they begin (see RegionKey).
    std::unordered_map<uint64_t, size_t> mRegionAt;
    uint64_t mRegionTexture = 0;
    size_t mRegionCount = 0;
    uint64_t mUploadCount = 0;
    // Fewer equal leading triangles than this are drawn as they are: keeping them would not pay for the copy.
    static constexpr size_t KEEP_MIN_TRIANGLES = 32;
    DrawList mLastList;
    DrawList mKeptList;
    DrawPoint mKept;
    size_t mKeptTriangles = 0;
    SDL_Texture* mKeptTarget = nullptr;
    int mKeptW = 0;
    int mKeptH = 0;
};

} // namespace eng
