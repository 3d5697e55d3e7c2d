#pragma once
// An image drawn as a parallelogram: the top edge shifted right by shearX and the bottom edge left by it,
// the right edge raised and the left edge lowered by shearY. Used by the scene for slanted panels.

#include "platform/Ui.h"

class ShearedImage : public eng::Image {
public:
    float shearX = 34.0f;
    float shearY = 0.0f;

    void PopulateMesh(eng::Mesh& aMesh) const override;

    // Makes the type known to scene and template files as "ShearedImage" (the image's fields plus shearX
    // and shearY).
    static void Register();
};
