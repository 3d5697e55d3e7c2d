// A picture file (PNG or JPEG): decodes to a texture within the size limits, or is refused with a reason.
#include "FuzzCheck.h"
#include "platform/Resources.h"
#include "platform/Texture.h"

#include <string>

// Reads the size from the header and decodes the same bytes in a separate call, then holds the
// texture against that size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    int width = 0;
    int height = 0;
    const bool sized = eng::ReadImageSize(aData, aSize, width, height);
    std::string why;
    const std::shared_ptr<eng::Texture> texture = eng::DecodeImage(aData, aSize, &why);
    if (texture == nullptr) {
        ZK_FUZZ_CHECK(!why.empty(), "a refusal says why");
        return 0;
    }
    // A texture whose header size could not be read fails here too, so width and height are real
    // values below.
    ZK_FUZZ_CHECK(sized && texture->GetWidth() == width && texture->GetHeight() == height,
                  "the picture has the size its header claims");
    // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than a 32-bit int holds.
    ZK_FUZZ_CHECK(width <= eng::MAX_PICTURE_SIDE && height <= eng::MAX_PICTURE_SIDE &&
                      int64_t{width} * height <= eng::MAX_PICTURE_PIXELS,
                  "within the size limits");
    ZK_FUZZ_CHECK(texture->GetPixels().size() == static_cast<size_t>(width) * static_cast<size_t>(height),
                  "every pixel is there");
    return 0;
}
