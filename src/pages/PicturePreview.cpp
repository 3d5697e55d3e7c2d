#include "pages/PicturePreview.h"

#include "pages/PageFields.h"
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>

void PicturePreview::SetPicture(const std::shared_ptr<eng::Texture>& aTexture) {
    eng::Node* picture = Picture.Get();
    auto* image = picture != nullptr ? picture->GetComponent<eng::RawImage>() : nullptr;
    if (image == nullptr) {
        return;
    }
    image->texture = aTexture;
    float height = WIDTH * 4.0f / 3.0f;  // the catalogue's pictures stand 3 : 4
    if (aTexture != nullptr && aTexture->GetWidth() > 0) {
        // An own picture may stand otherwise; a very long one is kept within a square and a half.
        height = std::clamp(WIDTH * float(aTexture->GetHeight()) / float(aTexture->GetWidth()), WIDTH / 1.5f,
                            WIDTH * 1.5f);
    }
    picture->Layout().sizeDelta = {WIDTH, height};
    GetNode()->Layout().sizeDelta = {WIDTH + 2.0f * FRAME, height + 2.0f * FRAME};
    if (!mPlaced) {
        const eng::Vec2 canvas = GetEngine().GetCanvasSize();
        // Under the close button at the top right, where the board's middle is least covered.
        mPosition = {canvas.x * 0.5f - MARGIN - (WIDTH * 0.5f + FRAME),
                     canvas.y * 0.5f - 150.0f - (height * 0.5f + FRAME)};
        mPlaced = true;
    }
    GetNode()->SetAnchoredPosition(mPosition);
    KeepOnCanvas();
}

void PicturePreview::KeepOnCanvas() {
    eng::Node* node = GetNode();
    const eng::Vec2 canvas = GetEngine().GetCanvasSize();
    const eng::Vec2 size = node->Layout().sizeDelta;
    const float hx = std::max(0.0f, (canvas.x - size.x) * 0.5f);
    const float hy = std::max(0.0f, (canvas.y - size.y) * 0.5f);
    const eng::Vec2 at = node->GetAnchoredPosition();
    const eng::Vec2 kept{std::clamp(at.x, -hx, hx), std::clamp(at.y, -hy, hy)};
    if (kept.x != at.x || kept.y != at.y) {
        node->SetAnchoredPosition(kept);
    }
    mPosition = kept;
}

// Taking the press keeps it from the board: a press here neither grabs a piece nor starts a pan.
void PicturePreview::OnPointerDown(const eng::PointerEvent&) {}

void PicturePreview::OnDrag(const eng::PointerEvent& aEvent) {
    const float scale = GetEngine().GetCanvasScale();
    if (!(scale > 0.0f) || !std::isfinite(aEvent.delta.x) || !std::isfinite(aEvent.delta.y)) {
        return;
    }
    const eng::Vec2 at = GetNode()->GetAnchoredPosition();
    GetNode()->SetAnchoredPosition({at.x + aEvent.delta.x / scale, at.y + aEvent.delta.y / scale});
    KeepOnCanvas();
}

void PicturePreview::Register() {
    RegisterPage<PicturePreview>("PicturePreview", [](PicturePreview& aPreview, const nlohmann::json& aFields,
                                                      eng::LoadContext& aCtx) {
        BindField(aFields, aCtx, "Picture", aPreview.Picture);
    });
}
