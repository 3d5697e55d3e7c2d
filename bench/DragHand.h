#pragma once
// What the drag benches share: a piece to grab on the board, and a hand that presses it and moves the
// mouse in circles, as a player's hand would (120 motion events a second through SDL's own event queue,
// one circle in 1.5 s), from a thread of its own while the game's loop runs.

#include "BoardBench.h"
#include "play/Piece.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace boardbench {

inline double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ZK_DRAG_SECONDS sets the measured time (default 5 s).
inline double DragSeconds() {
    const char* text = std::getenv("ZK_DRAG_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 5.0;
    return seconds > 0.0 ? seconds : 5.0;
}

inline void PushMouse(Uint32 aWindow, Uint32 aType, int aX, int aY) {
    SDL_Event e{};
    e.type = aType;
    if (aType == SDL_MOUSEMOTION) {
        e.motion.windowID = aWindow;
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = aX;
        e.motion.y = aY;
    } else {
        e.button.windowID = aWindow;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = aType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = aX;
        e.button.y = aY;
    }
    SDL_PushEvent(&e);
}

// The last piece of the board's list that a press at its grab point takes, away from the window's edges so
// the circles stay on the board, and that point in window pixels; null when there is none.
inline const Piece* GrabbablePiece(eng::SdlApp& aApp, int& aX, int& aY) {
    const Picture* board = PageGame::mPageGame != nullptr ? PageGame::mPageGame->GetPicture() : nullptr;
    eng::Node* root = PageGame::mRoot.Get();
    if (board == nullptr || root == nullptr) {
        return nullptr;
    }
    eng::Engine& engine = aApp.GetEngine();
    const float height = float(engine.GetScreenHeight());
    const Piece* found = nullptr;
    for (const Piece* p = board->GetPieceRoot(); p != nullptr; p = p->mPNext) {
        const eng::Vec2 s = engine.WorldToScreen(root->LocalToWorld(p->GetGrabPoint()));
        const float x = std::floor(s.x);
        const float y = std::floor(height - s.y);
        if (x < 150.0f || y < 250.0f || x > float(engine.GetScreenWidth()) - 150.0f || y > height - 250.0f) {
            continue;
        }
        const eng::Graphic* hit = engine.HitTest({x + 0.5f, height - (y + 0.5f)});
        if (hit != nullptr && hit->GetNode()->GetParent() == p->mRoot.Get()) {
            found = p;
            aX = int(x);
            aY = int(y);
        }
    }
    return found;
}

// Presses at (aX, aY) of the window and circles from there until Release, which lifts the button.
class CirclingHand {
public:
    CirclingHand(Uint32 aWindow, int aX, int aY) : mWindow(aWindow), mX(aX), mY(aY) {
        mThread = std::thread([this] {
            PushMouse(mWindow, SDL_MOUSEBUTTONDOWN, mX, mY);
            const double start = WallSeconds();
            while (!mStop.load()) {
                const double a = (WallSeconds() - start) * 2.0 * 3.14159265358979 / 1.5;
                PushMouse(mWindow, SDL_MOUSEMOTION, mX + int(std::lround(90.0 * (1.0 - std::cos(a)))),
                          mY + int(std::lround(90.0 * std::sin(a))));
                std::this_thread::sleep_for(std::chrono::microseconds(8333));
            }
        });
    }
    ~CirclingHand() { Stop(); }
    CirclingHand(const CirclingHand&) = delete;
    CirclingHand& operator=(const CirclingHand&) = delete;

    // Ends the circles; the button is still held.
    void Stop() {
        mStop.store(true);
        if (mThread.joinable()) {
            mThread.join();
        }
    }
    // Lifts the button where the hand pressed.
    void Release() {
        Stop();
        PushMouse(mWindow, SDL_MOUSEBUTTONUP, mX, mY);
    }

private:
    Uint32 mWindow;
    int mX;
    int mY;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace boardbench
