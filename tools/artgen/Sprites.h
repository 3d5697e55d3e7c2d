#pragma once
// The user-interface sprites: boxes, stars, lock frames, buttons, icons, frames and page backgrounds; and
// the application's icon.

#include <filesystem>

namespace art {

bool WriteSprites(const std::filesystem::path& aDir);

// The application's icon for the desktop's icon theme: APP_ICON_NAME-N.png at N = 16 ... 256 and
// APP_ICON_NAME.svg.
constexpr const char* APP_ICON_NAME = "zelkor-jigsaw";
bool WriteAppIcons(const std::filesystem::path& aDir);

} // namespace art
