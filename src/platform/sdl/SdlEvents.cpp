/*
 * Drains SDL's queue and rewrites what the game needs as engine input events, while size, move and
 * device-reset events also go to the backend. Pump and WaitAndPump both feed Handle, which sorts
 * by event type, converts pointer positions and queues the result on the engine. Mouse positions
 * pass from window units through output pixels into the game's viewport, so they depend on the
 * backend's sizes at that moment. Two pieces of state outlive a single event: the last real mouse
 * point, lent to events that bring no place of their own, and the table of fingers now down.
 */
#include "platform/sdl/SdlEvents.h"

#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

namespace eng {

// Matches key codes, which follow the keyboard layout and not the key's place: Z is the key that
// types z. Handle drops whatever comes back as Unknown, so another key needs a case here before
// the game can hear it.
Key KeyFromSdl(int32_t aSdlKey) {
    switch (aSdlKey) {
    case SDLK_ESCAPE:
    // The phone's back button arrives as its own key; the pages listen for Escape, as they do everywhere.
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_z:
        return Key::Z;
    case SDLK_x:
        return Key::X;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Back;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_F11:
        return Key::F11;
    case SDLK_LALT:
    case SDLK_RALT:
        return Key::Alt;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    default:
        return Key::Unknown;
    }
}

InputSource MouseEventSource(uint32_t aWhich) {
    // SDL 2 tells no pens apart: a pen arrives as the mouse or as a touch, and is taken as that.
    return aWhich == SDL_TOUCH_MOUSEID ? InputSource::Touch : InputSource::Mouse;
}

// Keeps references only: the engine and the backend must both outlive this object.
SdlEvents::SdlEvents(Engine& aEngine, SdlBackend& aBackend) : mEngine(aEngine), mBackend(aBackend) {}

void SdlEvents::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Handle(event);
    }
}

bool SdlEvents::WaitAndPump(int aTimeoutMs) {
    SDL_Event event;
    // Zero means a timeout or an error in SDL; either way there is no event to read.
    if (SDL_WaitEventTimeout(&event, aTimeoutMs) == 0) {
        return false;
    }
    // The wait has already taken this event off the queue, so Pump would not find it again;
    // handling it first also keeps the order of arrival.
    Handle(event);
    Pump();
    return true;
}

Vec2 SdlEvents::OutputToScreen(float aX, float aY) const {
    int viewX = 0;
    int viewY = 0;
    int viewW = 0;
    int viewH = 0;
    mBackend.GetViewport(viewX, viewY, viewW, viewH);
    // Nothing is clamped: a point on a side bar comes out below 0 or past the viewport's width.
    // With a viewport at 690, 0 of size 540 x 960, the output point 700, 100 becomes 10, 860, and
    // 600, 100 becomes -90, 860.
    return {aX - static_cast<float>(viewX), static_cast<float>(viewH) - (aY - static_cast<float>(viewY))};
}

Vec2 SdlEvents::WindowToScreen(float aX, float aY) const {
    int outW = 0;
    int outH = 0;
    mBackend.GetOutputSize(outW, outH);
    // Without a window these starting values stay, and both scales come out as 1.
    int winW = outW;
    int winH = outH;
    if (mBackend.GetWindow() != nullptr) {
        SDL_GetWindowSize(mBackend.GetWindow(), &winW, &winH);
    }
    // On a high-density screen the sizes differ: a window 540 wide over 1080 output pixels gives
    // 2, so window x 100.5 becomes output x 201. A size of zero falls back to 1 instead of
    // dividing by it.
    const float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
    const float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.0f;
    return OutputToScreen(aX * sx, aY * sy);
}

int SdlEvents::FingerId(int64_t aSdlFinger, bool aDown) {
    // A finger keeps its id from its first down until ReleaseFinger, even if a second down arrives
    // for it in between.
    auto it = mFingers.find(aSdlFinger);
    if (it != mFingers.end()) {
        return it->second;
    }
    if (!aDown) {
        return -2;  // a finger we never saw go down
    }
    int id = 0;
    // The map is ordered by SDL's finger, not by our id, so the scan starts over after each clash.
    // With ids 1 and 0 held in that order, 0 clashes with the second entry, 1 then clashes with
    // the first, and 2 is free.
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& [finger, used] : mFingers) {
            if (used == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    mFingers.emplace(aSdlFinger, id);
    return id;
}

void SdlEvents::ReleaseFinger(int64_t aSdlFinger) {
    mFingers.erase(aSdlFinger);
}

// Serves events that need no more than these four values; wheel, key and drop events fill their
// own InputEvent in Handle. aId is the button for mouse buttons and the finger for touches.
void SdlEvents::Push(InputEvent::Type aType, int aId, Vec2 aPosition, InputSource aSource) {
    InputEvent e;
    e.type = aType;
    e.id = aId;
    e.position = aPosition;
    e.source = aSource;
    mEngine.PushEvent(e);
}

void SdlEvents::Handle(const SDL_Event& aEvent) {
    switch (aEvent.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        // Handled in the next step, so the game hears it and can store its progress.
        Push(InputEvent::Type::Quit, 0, {});
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        Push(InputEvent::Type::AppBackground, 0, {});
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        Push(InputEvent::Type::AppForeground, 0, {});
        break;
    case SDL_WINDOWEVENT:
        // A size set by the program brings only SIZE_CHANGED, one set by the user brings both, so
        // this branch can run twice for one resize. The engine gets the new size before the redraw
        // is requested, so that the frame is drawn for it.
        if (aEvent.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || aEvent.window.event == SDL_WINDOWEVENT_RESIZED) {
            mBackend.TrackWindow();
            mBackend.SyncScreenSize();
            mEngine.RequestRedraw();
        } else if (aEvent.window.event == SDL_WINDOWEVENT_MOVED) {
            mBackend.TrackWindow();
        } else if (aEvent.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // The window system lost the window's pixels (it was covered, or just shown).
            mEngine.RequestRedraw();
        } else if (aEvent.window.event == SDL_WINDOWEVENT_LEAVE) {
            Push(InputEvent::Type::MouseLeave, 0, mMouse);
        } else if (aEvent.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            // A minimised window is reported like a phone app sent to the background, so the game
            // has one case to handle.
            Push(InputEvent::Type::AppBackground, 0, {});
        } else if (aEvent.window.event == SDL_WINDOWEVENT_RESTORED) {
            Push(InputEvent::Type::AppForeground, 0, {});
        }
        break;
    case SDL_DROPFILE:
        if (aEvent.drop.file != nullptr) {
            InputEvent e;
            e.type = InputEvent::Type::FileDrop;
            e.path = aEvent.drop.file;
            e.position = mMouse;
            // SDL allocates the name for the receiver, who has to free it, and only after the
            // event has taken its path.
            SDL_free(aEvent.drop.file);
            mEngine.PushEvent(e);
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
        mBackend.OnDeviceReset();
        mEngine.RequestRedraw();
        break;
    case SDL_MOUSEMOTION: {
        // Mouse positions name a pixel; its centre is the point.
        const Vec2 at = WindowToScreen(static_cast<float>(aEvent.motion.x) + 0.5f,
                                       static_cast<float>(aEvent.motion.y) + 0.5f);
        const InputSource source = MouseEventSource(aEvent.motion.which);
        // Mouse events made from touches do not move mMouse, so wheel, key, drop and leave events
        // keep the place of the real mouse.
        if (source == InputSource::Mouse) {
            mMouse = at;
        }
        Push(InputEvent::Type::MouseMove, 0, at, source);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = -1;
        if (aEvent.button.button == SDL_BUTTON_LEFT) {
            button = 0;
        } else if (aEvent.button.button == SDL_BUTTON_RIGHT) {
            button = 1;
        } else if (aEvent.button.button == SDL_BUTTON_MIDDLE) {
            button = 2;
        }
        // Further buttons, such as the side buttons of a mouse, have no engine number and are
        // dropped.
        if (button < 0) {
            break;
        }
        const Vec2 at = WindowToScreen(static_cast<float>(aEvent.button.x) + 0.5f,
                                       static_cast<float>(aEvent.button.y) + 0.5f);
        const InputSource source = MouseEventSource(aEvent.button.which);
        if (source == InputSource::Mouse) {
            mMouse = at;
        }
        Push(aEvent.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp, button,
             at, source);
        break;
    }
    case SDL_MOUSEWHEEL: {
        float amount = aEvent.wheel.preciseY;
        // SDL marks a reversed (natural) scroll direction this way; turning the sign back makes a
        // flipped -1 count as 1.
        if (aEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            amount = -amount;
        }
        InputEvent e;
        e.type = InputEvent::Type::MouseWheel;
        e.position = mMouse;
        e.wheel = amount;
        e.source = MouseEventSource(aEvent.wheel.which);
        mEngine.PushEvent(e);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int outW = 0;
        int outH = 0;
        // Fractions scale straight to output pixels, so the window size plays no part. They do not
        // name whole pixels, so no half is added: 0.5 on a surface 1080 wide is 540.
        mBackend.GetOutputSize(outW, outH);
        // Finger positions are fractions of the window, top-left origin.
        const Vec2 at = OutputToScreen(aEvent.tfinger.x * static_cast<float>(outW),
                                       aEvent.tfinger.y * static_cast<float>(outH));
        InputEvent::Type type = InputEvent::Type::TouchMove;
        if (aEvent.type == SDL_FINGERDOWN) {
            type = InputEvent::Type::TouchDown;
        } else if (aEvent.type == SDL_FINGERUP) {
            type = InputEvent::Type::TouchUp;
        }
        if (aEvent.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            // The mouse sent again as a touch (phones do so by default): the engine drops it, so it holds
            // no finger id that a real finger would then miss.
            Push(type, -1, at, InputSource::Mouse);
            break;
        }
        const int id = FingerId(aEvent.tfinger.fingerId, type == InputEvent::Type::TouchDown);
        // A move or an up without a known down stops here, so the engine gets no touch that never
        // began.
        if (id < 0) {
            break;
        }
        // The id is free again from here on, while the local copy still goes out with the up. A
        // later finger may get the same number, but its down is queued behind this up.
        if (type == InputEvent::Type::TouchUp) {
            ReleaseFinger(aEvent.tfinger.fingerId);
        }
        Push(type, id, at, InputSource::Touch);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key makes SDL repeat the down event; only the first one passes.
        if (aEvent.key.repeat != 0) {
            break;
        }
        const Key key = KeyFromSdl(aEvent.key.keysym.sym);
        if (key == Key::Unknown) {
            break;
        }
        InputEvent e;
        e.type = aEvent.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.key = key;
        e.position = mMouse;
        mEngine.PushEvent(e);
        break;
    }
    default:
        break;
    }
}

} // namespace eng
