#pragma once
// The application's canvas as the board sees it: its size in layout units, which bounds the pan and the
// glides, and the screen pixels per layout unit, which turns pointer movements into canvas units.

#include "platform/Engine.h"
#include "platform/Types.h"

#include <cmath>

class CanvasMetrics {
public:
    CanvasMetrics() = delete;

    // (W, H) of the canvas: 768 wide, as high as the screen's aspect ratio makes it.
    static eng::Vec2 Size() {
        const eng::Engine* engine = eng::Engine::Current();
        return engine != nullptr ? engine->GetCanvasSize() : eng::Vec2{768.0f, 768.0f};
    }

    // Screen pixels per layout unit; 0 when there is no engine or no usable screen, and callers then
    // ignore the movement instead of dividing by it.
    static float Scale() {
        const eng::Engine* engine = eng::Engine::Current();
        const float scale = engine != nullptr ? engine->GetCanvasScale() : 0.0f;
        return std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
    }
};
