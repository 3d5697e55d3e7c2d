/*
 * Turns a picture number into a finished image: it starts from black, hands the canvas to one
 * painter, then adds grain and makes it opaque. Numbers up to 40 map to ten themes of four
 * variants, while higher ones go to special painters.
 */
#include "Pictures.h"

#include "Scenery.h"

namespace art {

Image PaintPicture(int aNumber)
{
    Image img(PIC_W, PIC_H);
    img.Fill(Rgb{0.0f, 0.0f, 0.0f});
    // For number 6, v is 1 and the switch below sees 5 / 4 = 1, so the second seascape is painted.
    int v = (aNumber - 1) % 4;
    if (aNumber == 41) {
        PaintAurora(img);
    } else if (aNumber == 42) {
        PaintBalloons(img);
    } else if (aNumber >= 43 && aNumber <= 46) {
        PaintPlanets(img, aNumber - 43);
    } else if (aNumber >= 47) {
        PaintFireworks(img, aNumber - 47);
    } else {
        switch ((aNumber - 1) / 4) {
        case 0: PaintMountains(img, v); break;
        case 1: PaintSeas(img, v); break;
        case 2: PaintNightSkies(img, v); break;
        case 3: PaintFlowers(img, v); break;
        case 4: PaintCities(img, v); break;
        case 5: PaintForests(img, v); break;
        case 6: PaintFractals(img, v); break;
        case 7: PaintStainedGlass(img, v); break;
        case 8: PaintMosaics(img, v); break;
        default: PaintMarble(img, v); break;
        }
    }
    // Film grain binds the layers and keeps even calm areas from being flat.
    img.Grain(0.012f, uint32_t(aNumber) * 7919U);
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            img.At(x, y).a = 1.0f;
        }
    }
    return img;
}

} // namespace art
