#include "platform/Engine.h"

#include "platform/Ui.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace eng {

namespace {

Engine* gCurrent = nullptr;

// Screen pixels a pressed pointer must travel before the press becomes a drag.
constexpr float DRAG_THRESHOLD = 5.0f;
// The longest time one frame may take on the engine's clock, seconds.
constexpr float MAX_FRAME_TIME = 0.25f;
// The log keeps this many recent lines.
constexpr size_t LOG_LIMIT = 20000;

template <class T>
Component* FindHandler(Node* aNode) {
    for (Node* n = aNode; n != nullptr; n = n->GetParent()) {
        for (const auto& c : n->GetComponents()) {
            if (!c->IsDestroyed() && dynamic_cast<T*>(c.get()) != nullptr) {
                return c.get();
            }
        }
    }
    return nullptr;
}

// Pre-order walk over the nodes that are active in the hierarchy and not waiting to be destroyed.
template <class F>
void WalkActive(Node* aNode, F& aVisit) {
    if (!aNode->IsActiveSelf() || aNode->IsDestroyPending()) {
        return;
    }
    aVisit(aNode);
    for (int i = 0; i < aNode->GetChildCount(); ++i) {
        WalkActive(aNode->GetChild(i), aVisit);
    }
}

template <class F>
void WalkActiveScene(Scene& aScene, F aVisit) {
    // Copy the roots: a visitor may add nodes at the top level.
    std::vector<Node*> roots;
    for (int i = 0; i < aScene.GetRootCount(); ++i) {
        roots.push_back(aScene.GetRoot(i));
    }
    for (Node* r : roots) {
        WalkActive(r, aVisit);
    }
}

bool Alive(const Component* aComponent) {
    return aComponent != nullptr && !aComponent->IsDestroyed() && !aComponent->GetNode()->IsDestroyPending() &&
           aComponent->GetNode()->IsActiveInHierarchy();
}

Color32 Multiply(Color32 aColor, Color aTint) {
    auto channel = [](uint8_t aByte, float aFactor) {
        const float f = std::clamp(aFactor, 0.0f, 1.0f);
        return static_cast<uint8_t>(std::nearbyint(float(aByte) * f));
    };
    return {channel(aColor.r, aTint.r), channel(aColor.g, aTint.g), channel(aColor.b, aTint.b),
            channel(aColor.a, aTint.a)};
}

} // namespace

Engine::Engine() {
    gCurrent = this;
#ifdef ZK_DEFAULT_ASSET_DIR
    mResources.SetRoot(ZK_DEFAULT_ASSET_DIR);
#endif
    mCanvasSize = {Canvas::WIDTH, Canvas::WIDTH * float(mScreenHeight) / float(mScreenWidth)};
    mScene = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
    // The scene goes first: its components (audio players, routines) reach the other services.
    mEndOfFrame.clear();
    mPointers.clear();
    mScene.reset();
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Engine* Engine::Current() { return gCurrent; }

void Engine::SetScreenSize(int aWidth, int aHeight) {
    aWidth = std::max(1, aWidth);
    aHeight = std::max(1, aHeight);
    if (aWidth != mScreenWidth || aHeight != mScreenHeight) {
        mRedrawRequested = true;
    }
    mScreenWidth = aWidth;
    mScreenHeight = aHeight;
    mCanvasSize = {Canvas::WIDTH, Canvas::WIDTH * float(mScreenHeight) / float(mScreenWidth)};
}

bool Engine::ToggleFullscreen() {
    if (mBackend == nullptr) {
        return false;
    }
    const std::optional<WindowState> state = mBackend->GetWindowState();
    return state.has_value() && mBackend->SetFullscreen(!state->fullscreen);
}

void Engine::Quit() {
    if (mQuitRequested) {
        return;
    }
    mQuitRequested = true;
    ForEachActiveComponent([](Component& aComponent) { aComponent.OnApplicationQuit(); });
}

void Engine::SetPaused(bool aPaused) {
    if (mPaused == aPaused) {
        return;
    }
    mPaused = aPaused;
    ForEachActiveComponent([aPaused](Component& aComponent) { aComponent.OnApplicationPause(aPaused); });
}

void Engine::ForEachActiveComponent(const std::function<void(Component&)>& aCall) {
    std::vector<Ref<Component>> components;
    WalkActiveScene(*mScene, [&](Node* aNode) {
        for (const auto& c : aNode->GetComponents()) {
            if (!c->mDestroyed) {
                components.emplace_back(c.get());
            }
        }
    });
    for (const auto& r : components) {
        if (Component* c = r.Get(); Alive(c)) {
            aCall(*c);
        }
    }
}

void Engine::Log(std::string_view aLine) {
    if (mLog.size() >= LOG_LIMIT) {
        mLog.erase(mLog.begin(), mLog.begin() + static_cast<std::ptrdiff_t>(LOG_LIMIT / 2));
    }
    mLog.emplace_back(aLine);
    if (mLogToStderr) {
        std::cerr << aLine << '\n';
    }
}

float Engine::RandomValue() {
    // mt19937 yields 32 random bits; dividing by the largest value includes both ends.
    return float(double(mRandom()) / 4294967295.0);
}

float Engine::GetCanvasScale() const { return float(mScreenWidth) / Canvas::WIDTH; }

Vec2 Engine::GetCanvasSize() const { return mCanvasSize; }

Vec2 Engine::ScreenToWorld(Vec2 aScreen) const {
    const float scale = GetCanvasScale();
    return {(aScreen.x - 0.5f * float(mScreenWidth)) / scale, (aScreen.y - 0.5f * float(mScreenHeight)) / scale};
}

Vec2 Engine::WorldToScreen(Vec2 aWorld) const {
    const float scale = GetCanvasScale();
    return {aWorld.x * scale + 0.5f * float(mScreenWidth), aWorld.y * scale + 0.5f * float(mScreenHeight)};
}

void Engine::StartEndOfFrame(Component& aOwner, std::function<bool()> aStep) {
    mEndOfFrame.push_back({Ref<Component>(&aOwner), std::move(aStep)});
}

// ---- The frame ----------------------------------------------------------------------------------------

void Engine::Step(float aDt, float aDrawBlend) {
    ++mFrameCount;
    mClockRead = false;
    mWakeRequest = std::numeric_limits<double>::infinity();
    if (mInterpolating) {
        // Where everything is before this step: frames drawn until the next step blend from here.
        std::vector<Node*> nodes;
        mScene->CollectNodes(nodes, false);
        for (Node* n : nodes) {
            n->KeepDrawFrom();
        }
    }

    // 1. Input.
    const std::vector<InputEvent> events = TakeInput(aDt);

    // 2.-4. Pointer events, Start and Update, deferred destruction.
    StepRules(events);

    // 5. Draw, unless the window already shows this very picture. A routine waiting for the end of the
    // frame may capture it, so the frame is drawn then as well.
    const bool routines = !mEndOfFrame.empty();
    const bool same = DrawFrame(aDrawBlend, routines);

    // 6. End-of-frame routines (they may capture the finished frame).
    RunEndOfFrame();

    // 7. Present.
    mMixer.Sync();
    PresentFrame();
    const bool quiet = events.empty() && same && !routines && mEndOfFrame.empty() && !mMixer.IsAnyOneShotPlaying();
    mQuietFrames = quiet ? mQuietFrames + 1 : 0;
    mLastStepReadClock = mClockRead;
    mWakeTime = mWakeRequest;
}

std::vector<InputEvent> Engine::TakeInput(float aDt) {
    // This frame's events. Going to the background stops the clock from this frame on.
    std::vector<InputEvent> events;
    events.swap(mPending);
    // A pointer comes from its own device's events only: the system's copies of it as the other device's
    // events would press and drag a second time.
    std::erase_if(events, [](const InputEvent& e) { return e.IsCopy(); });
    for (const InputEvent& e : events) {
        if (e.type == InputEvent::Type::AppBackground) {
            SetPaused(true);
        } else if (e.type == InputEvent::Type::AppForeground) {
            SetPaused(false);
        }
    }
    // A stalled frame (a slow disk, a debugger) counts as at most MAX_FRAME_TIME: clocks and motion do not
    // jump ahead by the whole stall.
    mDeltaTime = mPaused ? 0.0f : std::clamp(aDt, 0.0f, MAX_FRAME_TIME);
    mTime += double(mDeltaTime);
    mInput.BeginFrame(events);
    for (const InputEvent& e : events) {
        if (e.type == InputEvent::Type::Quit) {
            Quit();
        }
    }
    if (mPlatformKind == PlatformKind::Desktop &&
        (mInput.GetKeyDown(Key::F11) || (mInput.GetKeyDown(Key::Return) && mInput.GetKey(Key::Alt)))) {
        ToggleFullscreen();
    }
    ApplyCanvases();
    return events;
}

void Engine::StepRules(const std::vector<InputEvent>& aEvents) {
    // Pointer events: press, drag, release, click, drop.
    DeliverPointerEvents(aEvents);
    // Start and Update of the active components.
    UpdateComponents();
    // What was destroyed during the frame goes now.
    mScene->FlushDestroyed();
}

bool Engine::DrawFrame(float aBlend, bool aAlways) {
    ApplyCanvases();
    mDrawBlend = mInterpolating ? std::clamp(aBlend, 0.0f, 1.0f) : 1.0f;
    mDrawShifts.clear();
    if (mInterpolating) {
        AskDragsAhead();
    }
    BuildDrawList();
    mDrawShifts.clear();
    mDrawBlend = 1.0f;
    const bool same = !mRedrawRequested && mDrawList == mPresentedList;
    mDrawnChanged = !same;
    mFramePresented = mBackend != nullptr && (!same || aAlways);
    if (mFramePresented) {
        mRedrawRequested = false;
        mBackend->Render(mDrawList);
        if (!same) {
            mPresentedList = mDrawList;
        }
    }
    return same;
}

void Engine::PresentFrame() {
    if (mFramePresented) {
        mBackend->Present();
        ++mPresentedFrames;
    }
}

void Engine::DrawBetween(float aBlend) {
    // The picture drawn last stays what the next step compares with; the quiet count and the hover stay
    // the step's.
    const bool changed = mDrawnChanged;
    DrawFrame(aBlend, false);
    mDrawnChanged = changed || mDrawnChanged;
    PresentFrame();
}

bool Engine::IsMoving() const {
    return mQuietFrames == 0 || std::any_of(mPointers.begin(), mPointers.end(),
                                            [](const PointerState& p) { return p.dragging; });
}

void Engine::ShiftDrawn(const Node& aNode, Vec2 aWorld) {
    for (DrawShift& shift : mDrawShifts) {
        if (shift.node == &aNode) {
            shift.world = aWorld;
            return;
        }
    }
    mDrawShifts.push_back({&aNode, aWorld});
}

void Engine::AskDragsAhead() {
    constexpr int MOUSE = -1;
    std::vector<std::pair<Ref<Component>, PointerEvent>> asks;
    for (const PointerState& p : mPointers) {
        if (!p.dragging || !p.drag) {
            continue;
        }
        // The newest position: the last move still queued for the next step, else the last one of this step.
        Vec2 at = p.movePending ? p.pendingPosition : p.lastPosition;
        for (const InputEvent& e : mPending) {
            const bool mine = p.id == MOUSE ? e.type == InputEvent::Type::MouseMove
                                            : e.type == InputEvent::Type::TouchMove && e.id == p.id;
            if (mine && !e.IsCopy()) {
                at = e.position;
            }
        }
        asks.emplace_back(p.drag, PointerEvent{p.id, at, {at.x - p.lastPosition.x, at.y - p.lastPosition.y},
                                               p.pressPosition});
    }
    for (auto& [handler, event] : asks) {
        if (auto* drag = dynamic_cast<IDragHandler*>(handler.Get())) {
            drag->OnDrawAhead(event);
        }
    }
}

bool Engine::DrawsAsStepped() const { return !mInterpolating || (mDrawBlend >= 1.0f && mDrawShifts.empty()); }

Affine Engine::DrawMatrix(const Node& aNode) const {
    if (DrawsAsStepped()) {
        return aNode.GetLocalToWorldMatrix();
    }
    auto shiftOf = [this](const Node* aN) -> const DrawShift* {
        for (const DrawShift& s : mDrawShifts) {
            if (s.node == aN) {
                return &s;
            }
        }
        return nullptr;
    };
    // A shifted node and what lies below it follow the pointer: drawn where the step left them, moved.
    Vec2 shift{};
    bool shifted = false;
    for (const Node* n = &aNode; n != nullptr; n = n->GetParent()) {
        if (const DrawShift* s = shiftOf(n)) {
            shift.x += s->world.x;
            shift.y += s->world.y;
            shifted = true;
        }
    }
    const float blend = shifted ? 1.0f : mDrawBlend;
    Affine m = aNode.GetBlendedLocalToWorldMatrix(blend);
    m.tx += shift.x;
    m.ty += shift.y;
    return m;
}

namespace {

// Fits the canvases of aNode and everything below it, inactive ones too, in pre-order. Fitting moves and
// sizes a node but never changes the tree, so the walk needs no copy of it.
void FitCanvasesFrom(Node* aNode) {
    for (const auto& c : aNode->GetComponents()) {
        if (Canvas* canvas = c->AsCanvas(); canvas != nullptr && !c->IsDestroyed()) {
            canvas->Fit();
        }
    }
    for (int i = 0; i < aNode->GetChildCount(); ++i) {
        FitCanvasesFrom(aNode->GetChild(i));
    }
}

} // namespace

void Engine::ApplyCanvases() {
    // A game has one canvas as a rule: fitted straight away. Several are fitted in tree order, as an inner
    // canvas is placed in the space of what lies around it.
    std::vector<Ref<Component>>& canvases = mScene->mCanvases;
    std::erase_if(canvases, [](const Ref<Component>& aCanvas) { return aCanvas.Get() == nullptr; });
    if (canvases.empty()) {
        return;
    }
    if (canvases.size() == 1) {
        Component* canvas = canvases.front().Get();
        if (!canvas->mDestroyed) {
            canvas->AsCanvas()->Fit();
        }
        return;
    }
    for (int i = 0; i < mScene->GetRootCount(); ++i) {
        FitCanvasesFrom(mScene->GetRoot(i));
    }
}

void Engine::UpdateComponents() {
    // The components present now, except those added during this step (in a pointer handler, say): they
    // first run in the next frame, after this frame's end-of-frame routines.
    std::vector<Ref<Component>> components;
    WalkActiveScene(*mScene, [&](Node* aNode) {
        for (const auto& c : aNode->GetComponents()) {
            if (!c->mDestroyed && c->mAttachFrame != mFrameCount) {
                components.emplace_back(c.get());
            }
        }
    });
    for (const auto& r : components) {
        Component* c = r.Get();
        if (Alive(c) && !c->mStarted) {
            c->mStarted = true;
            c->Start();
        }
    }
    for (const auto& r : components) {
        Component* c = r.Get();
        if (Alive(c) && c->mStarted) {
            c->Update();
        }
    }
}

void Engine::RunEndOfFrame() {
    std::vector<EndOfFrameRoutine> running;
    running.swap(mEndOfFrame);
    std::vector<EndOfFrameRoutine> kept;
    for (auto& routine : running) {
        Component* owner = routine.owner.Get();
        if (owner == nullptr || owner->mDestroyed || !routine.step) {
            continue;
        }
        if (routine.step()) {
            owner = routine.owner.Get();
            if (owner != nullptr && !owner->mDestroyed) {
                kept.push_back(std::move(routine));
            }
        }
    }
    // Routines started during this end of frame run at the end of the next one, after the kept ones.
    for (auto& routine : mEndOfFrame) {
        kept.push_back(std::move(routine));
    }
    mEndOfFrame = std::move(kept);
}

// ---- Drawing ------------------------------------------------------------------------------------------

void Engine::BuildDrawList() {
    mDrawList.Clear();
    std::vector<Graphic*> graphics;
    WalkActiveScene(*mScene, [&](Node* aNode) {
        for (const auto& c : aNode->GetComponents()) {
            if (Graphic* g = c->AsGraphic(); g != nullptr && !c->mDestroyed) {
                graphics.push_back(g);
            }
        }
    });
    const float scale = GetCanvasScale();
    const float halfW = 0.5f * float(mScreenWidth);
    const float halfH = 0.5f * float(mScreenHeight);
    const float height = float(mScreenHeight);
    const bool asStepped = DrawsAsStepped();
    Mesh mesh;
    for (Graphic* g : graphics) {
        g->PrepareDraw();
        mesh.Clear();
        // Drawn where the step left it, the node's world matrix and rectangle serve both the mesh (its pixel
        // snapping) and the vertices below: worked out once, before the mesh, which only reads them.
        Affine toWorld;
        if (asStepped) {
            toWorld = g->GetNode()->GetLocalToWorldMatrix(g->mDrawRect);
            g->mDrawToWorld = &toWorld;
        }
        g->PopulateMesh(mesh);
        g->mDrawToWorld = nullptr;
        if (mesh.vertices.empty() || mesh.indices.empty()) {
            continue;
        }
        const Texture* texture = g->GetMainTexture();
        if (!asStepped) {
            toWorld = DrawMatrix(*g->GetNode());
        }
        // A white tint leaves every byte as it is.
        const bool tinted = g->tint.r != 1.0f || g->tint.g != 1.0f || g->tint.b != 1.0f || g->tint.a != 1.0f;
        const int base = static_cast<int>(mDrawList.vertices.size());
        const int count = static_cast<int>(mesh.vertices.size());
        for (const UIVertex& v : mesh.vertices) {
            const Vec2 w = toWorld.Apply({v.position.x, v.position.y});
            DrawVertex d;
            d.x = w.x * scale + halfW;
            d.y = height - (w.y * scale + halfH);
            d.color = tinted ? Multiply(v.color, g->tint) : v.color;
            d.u = v.uv.x;
            d.v = 1.0f - v.uv.y;
            mDrawList.vertices.push_back(d);
        }
        const int firstIndex = static_cast<int>(mDrawList.indices.size());
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
                continue;  // a broken triangle of a custom mesh is skipped, not read out of bounds
            }
            mDrawList.indices.push_back(base + a);
            mDrawList.indices.push_back(base + b);
            mDrawList.indices.push_back(base + c);
        }
        const int added = static_cast<int>(mDrawList.indices.size()) - firstIndex;
        if (added == 0) {
            continue;
        }
        if (!mDrawList.batches.empty() && mDrawList.batches.back().texture == texture &&
            !mDrawList.batches.back().clip) {
            mDrawList.batches.back().indexCount += added;
        } else {
            DrawBatch batch;
            batch.texture = texture;
            batch.textureSerial = texture != nullptr ? texture->GetSerial() : 0;
            batch.textureVersion = texture != nullptr ? texture->GetVersion() : 0;
            batch.firstIndex = firstIndex;
            batch.indexCount = added;
            mDrawList.batches.push_back(batch);
        }
    }
}

// ---- Pointer events -----------------------------------------------------------------------------------

Graphic* Engine::HitTest(Vec2 aScreen) const {
    std::vector<Graphic*> graphics;
    WalkActiveScene(*mScene, [&](Node* aNode) {
        for (const auto& c : aNode->GetComponents()) {
            if (Graphic* g = c->AsGraphic(); g != nullptr && !c->mDestroyed && g->raycastTarget) {
                graphics.push_back(g);
            }
        }
    });
    const Vec2 world = ScreenToWorld(aScreen);
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (g->HitTest(g->GetNode()->WorldToLocal(world))) {
            return g;
        }
    }
    return nullptr;
}

void Engine::DeliverPointerEvents(const std::vector<InputEvent>& aEvents) {
    constexpr int MOUSE = -1;
    bool pointerEvents = false;
    for (const InputEvent& e : aEvents) {
        if (e.type == InputEvent::Type::MouseDown || e.type == InputEvent::Type::MouseUp ||
            e.type == InputEvent::Type::MouseMove) {
            mMouseOver = true;
            mMouseAt = e.position;
            pointerEvents = true;
        } else if (e.type == InputEvent::Type::MouseLeave || e.type == InputEvent::Type::TouchDown ||
                   e.type == InputEvent::Type::TouchMove || e.type == InputEvent::Type::TouchUp) {
            mMouseOver = false;
            pointerEvents = true;
        }
        switch (e.type) {
        case InputEvent::Type::MouseDown:
            if (e.id == 0) {
                PointerPressed(MOUSE, e.position);
            }
            break;
        case InputEvent::Type::MouseMove:
            PointerMoved(MOUSE, e.position);
            break;
        case InputEvent::Type::MouseUp:
            if (e.id == 0) {
                PointerReleased(MOUSE, e.position);
            }
            break;
        case InputEvent::Type::TouchDown:
            PointerPressed(e.id, e.position);
            break;
        case InputEvent::Type::TouchMove:
            PointerMoved(e.id, e.position);
            break;
        case InputEvent::Type::TouchUp:
            PointerReleased(e.id, e.position);
            break;
        default:
            break;
        }
    }
    // At most one drag step per pointer and frame: the sum of the frame's moves.
    std::vector<int> pending;
    for (const PointerState& p : mPointers) {
        if (p.movePending) {
            pending.push_back(p.id);
        }
    }
    for (int id : pending) {
        FlushMove(id);
    }
    // Hover: what the mouse would press where it rests. Looked up again when pointer events came or the
    // last frame drew something new (the scene may move under a still mouse); a still scene under a still
    // mouse keeps its answer. Nothing hovers while a mouse button is held.
    if (pointerEvents || mDrawnChanged) {
        const bool held =
            std::any_of(mPointers.begin(), mPointers.end(), [](const PointerState& p) { return p.id == MOUSE; });
        Graphic* hit = mMouseOver && !held ? HitTest(mMouseAt) : nullptr;
        mHovered = hit != nullptr ? FindHandler<IPointerDownHandler>(hit->GetNode()) : nullptr;
    }
}

void Engine::PointerPressed(int aId, Vec2 aPosition) {
    // A second press of a pointer that is still down ends the first one.
    for (const PointerState& p : mPointers) {
        if (p.id == aId) {
            PointerReleased(aId, p.movePending ? p.pendingPosition : p.lastPosition);
            break;
        }
    }
    Graphic* hit = HitTest(aPosition);
    Node* node = hit != nullptr ? hit->GetNode() : nullptr;
    PointerState state;
    state.id = aId;
    state.press = FindHandler<IPointerDownHandler>(node);
    state.drag = FindHandler<IDragHandler>(node);
    state.click = FindHandler<IPointerClickHandler>(node);
    state.pressPosition = aPosition;
    state.lastPosition = aPosition;
    mPointers.push_back(state);
    if (auto* down = dynamic_cast<IPointerDownHandler*>(state.press.Get())) {
        down->OnPointerDown(PointerEvent{aId, aPosition, {}, aPosition});
    }
}

void Engine::PointerMoved(int aId, Vec2 aPosition) {
    auto it = std::find_if(mPointers.begin(), mPointers.end(), [&](const PointerState& p) { return p.id == aId; });
    if (it == mPointers.end()) {
        return;
    }
    it->movePending = true;
    it->pendingPosition = aPosition;
}

void Engine::FlushMove(int aId) {
    auto it = std::find_if(mPointers.begin(), mPointers.end(), [&](const PointerState& p) { return p.id == aId; });
    if (it == mPointers.end() || !it->movePending) {
        return;
    }
    it->movePending = false;
    const Vec2 position = it->pendingPosition;
    if (!it->dragging) {
        const float dx = position.x - it->pressPosition.x;
        const float dy = position.y - it->pressPosition.y;
        if (!it->drag || std::sqrt(dx * dx + dy * dy) < DRAG_THRESHOLD) {
            return;  // lastPosition stays at the press: the first step will carry this movement too
        }
    }
    if (position.x == it->lastPosition.x && position.y == it->lastPosition.y) {
        return;
    }
    PointerEvent event{aId, position, {position.x - it->lastPosition.x, position.y - it->lastPosition.y},
                       it->pressPosition};
    it->lastPosition = position;
    if (!it->dragging) {
        it->dragging = true;
        // A drag taken by another handler (a scroll view around a button) ends the press and the click.
        if (it->press && it->press.Get() != it->drag.Get()) {
            Ref<Component> press = it->press;
            it->press.Reset();
            if (auto* up = dynamic_cast<IPointerUpHandler*>(press.Get())) {
                up->OnPointerUp(event);
            }
        }
        it->click.Reset();
        Ref<Component> drag = it->drag;
        if (auto* handler = dynamic_cast<IDragHandler*>(drag.Get())) {
            handler->OnBeginDrag(event);
        }
    }
    // Handlers may have pressed or released other pointers: look this one up again.
    it = std::find_if(mPointers.begin(), mPointers.end(), [&](const PointerState& p) { return p.id == aId; });
    if (it == mPointers.end()) {
        return;
    }
    Ref<Component> drag = it->drag;
    if (auto* handler = dynamic_cast<IDragHandler*>(drag.Get())) {
        handler->OnDrag(event);
    }
}

void Engine::PointerReleased(int aId, Vec2 aPosition) {
    auto it = std::find_if(mPointers.begin(), mPointers.end(), [&](const PointerState& p) { return p.id == aId; });
    if (it == mPointers.end()) {
        return;
    }
    // The moves of this frame, up to the release point, as the last drag step.
    if (it->movePending || aPosition.x != it->lastPosition.x || aPosition.y != it->lastPosition.y) {
        PointerMoved(aId, aPosition);
        FlushMove(aId);
        it = std::find_if(mPointers.begin(), mPointers.end(), [&](const PointerState& p) { return p.id == aId; });
        if (it == mPointers.end()) {
            return;
        }
    }
    const PointerState state = *it;
    mPointers.erase(it);
    const PointerEvent event{aId, aPosition, {}, state.pressPosition};
    if (auto* up = dynamic_cast<IPointerUpHandler*>(state.press.Get())) {
        up->OnPointerUp(event);
    }
    if (state.dragging) {
        if (auto* drag = dynamic_cast<IDragHandler*>(state.drag.Get())) {
            drag->OnEndDrag(event);
        }
        Graphic* hit = HitTest(aPosition);
        if (auto* drop = dynamic_cast<IDropHandler*>(FindHandler<IDropHandler>(hit ? hit->GetNode() : nullptr))) {
            drop->OnDrop(event);
        }
    } else if (state.click) {
        Graphic* hit = HitTest(aPosition);
        Component* under = FindHandler<IPointerClickHandler>(hit ? hit->GetNode() : nullptr);
        if (under != nullptr && under == state.click.Get()) {
            if (auto* click = dynamic_cast<IPointerClickHandler*>(under)) {
                click->OnPointerClick(event);
            }
        }
    }
}

} // namespace eng
