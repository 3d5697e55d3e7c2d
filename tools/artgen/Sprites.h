#pragma once
// The user-interface sprites: boxes, stars, lock frames, buttons, icons, frames and page backgrounds; and
// the application's icon.

#include <filesystem>

namespace art {

// Everything but the page backgrounds.
bool WriteSprites(const std::filesystem::path& aDir);
// The background of one page (0 main, 1 selection, 2 game with its swatch, 3 options): each is a job of its
// own, being the largest sprites.
constexpr int BACKGROUND_COUNT = 4;
bool WriteBackground(const std::filesystem::path& aDir, int aPage);

// The application's icon for the desktop's icon theme: APP_ICON_NAME-N.png at N = 16 ... 256 and
// APP_ICON_NAME.svg.
constexpr const char* APP_ICON_NAME = "zelkor-jigsaw";
bool WriteAppIcons(const std::filesystem::path& aDir);

} // namespace art
