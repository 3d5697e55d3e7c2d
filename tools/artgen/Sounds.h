#pragma once
// The nine sound effects, synthesised and written as 16-bit PCM mono 44100 Hz WAV files.

#include <filesystem>

namespace art {

bool WriteSounds(const std::filesystem::path& aDir);

} // namespace art
