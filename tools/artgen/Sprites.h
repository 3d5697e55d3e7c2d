#pragma once
// The user-interface sprites: boxes, stars, lock frames, buttons, icons, frames and page backgrounds.

#include <filesystem>

namespace art {

bool WriteSprites(const std::filesystem::path& aDir);

} // namespace art
