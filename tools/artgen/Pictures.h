#pragma once
// The puzzle pictures: PaintPicture fills a 600 x 800 image with picture number 1..50. Pictures come in
// themes of four; aVariant 0..3 picks one picture of a theme.

#include "Image.h"

namespace art {

Image PaintPicture(int aNumber);

void PaintMountains(Image& aImg, int aVariant);
void PaintSeas(Image& aImg, int aVariant);
void PaintNightSkies(Image& aImg, int aVariant);
void PaintFlowers(Image& aImg, int aVariant);
void PaintCities(Image& aImg, int aVariant);
void PaintForests(Image& aImg, int aVariant);
void PaintFractals(Image& aImg, int aVariant);
void PaintStainedGlass(Image& aImg, int aVariant);
void PaintMosaics(Image& aImg, int aVariant);
void PaintMarble(Image& aImg, int aVariant);
void PaintAurora(Image& aImg);
void PaintBalloons(Image& aImg);
void PaintPlanets(Image& aImg, int aVariant);
void PaintFireworks(Image& aImg, int aVariant);

} // namespace art
