#pragma once
// The small preview of the picture that stays beside the board while playing: a framed copy about a
// quarter of the canvas wide, which the player drags anywhere on the screen. Presses on it are its own: a
// drag over it moves the preview, never a piece or the board.

#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Texture.h"
#include "platform/Ui.h"

#include <memory>

class PicturePreview : public eng::Component, public eng::IPointerDownHandler, public eng::IDragHandler {
public:
    static constexpr float WIDTH = 192.0f;  // layout units: a quarter of the canvas's width
    static constexpr float FRAME = 5.0f;    // the frame's width around the picture
    static constexpr float MARGIN = 24.0f;  // from the canvas's edge at the first place

    eng::NodeRef Picture;  // the raw image that shows the picture

    // Shows aTexture in the frame, sized to its aspect ratio; null leaves the frame empty.
    void SetPicture(const std::shared_ptr<eng::Texture>& aTexture);
    // Keeps the whole preview on the canvas (after a drag, or when the window changes its shape).
    void KeepOnCanvas();

    void OnPointerDown(const eng::PointerEvent& aEvent) override;
    void OnDrag(const eng::PointerEvent& aEvent) override;

    static void Register();

private:
    // Where the preview stands, kept across games while the game runs: the player put it there. Unset
    // until the first game places it below the close button.
    static inline bool mPlaced = false;
    static inline eng::Vec2 mPosition{};
};
