// SDL's events in the engine's queue: every pointer event says which device made it, and the copies SDL
// makes of one device's pointer as the other's events reach no one.

#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <gtest/gtest.h>

TEST(SdlEvents, PointerEventsSayTheirDeviceAndSdlsCopiesAreLeftOut) {
    eng::SdlAppOptions options;
    options.headless = true;
    options.audio = false;
    eng::SdlApp app(options);
    ASSERT_TRUE(app.IsOk()) << app.GetError();
    eng::Engine& engine = app.GetEngine();
    engine.SetLogToStderr(false);

    auto button = [](uint32_t aWhich, uint8_t aButton) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.which = aWhich;
        e.button.button = aButton;
        e.button.x = 100;
        e.button.y = 200;
        return e;
    };
    auto finger = [](SDL_TouchID aTouch, SDL_FingerID aFinger) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.touchId = aTouch;
        e.tfinger.fingerId = aFinger;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        return e;
    };
    // The mouse events SDL makes of a touch, and the touch it makes of the mouse (phones' default), come
    // first; then a real finger and the real mouse.
    app.GetEvents().Handle(button(SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT));
    app.GetEvents().Handle(finger(SDL_MOUSE_TOUCHID, 0));
    app.GetEvents().Handle(finger(7, 42));
    app.GetEvents().Handle(button(0, SDL_BUTTON_RIGHT));
    engine.Step(1.0f / 30);

    const eng::Input& input = engine.GetInput();
    const std::vector<eng::InputEvent>& events = input.GetEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, eng::InputEvent::Type::TouchDown);
    EXPECT_EQ(events[0].GetSource(), eng::InputSource::Touch);
    EXPECT_EQ(events[0].id, 0) << "the mouse's copy took the first finger id";
    EXPECT_EQ(events[1].type, eng::InputEvent::Type::MouseDown);
    EXPECT_EQ(events[1].GetSource(), eng::InputSource::Mouse);
    EXPECT_EQ(events[1].id, 1);
    EXPECT_EQ(input.GetTouchCount(), 1);
    EXPECT_FALSE(input.GetMouseButton(0)) << "the touch's copy pressed the left button";
    EXPECT_TRUE(input.GetMouseButton(1));
}
