#pragma once
// The background music: a calm original loop, synthesised and written as a 16-bit PCM mono 22050 Hz WAV.

#include <filesystem>
#include <vector>

namespace art {

constexpr int MUSIC_RATE = 22050;

// The whole loop, seamless from its last sample back to its first.
std::vector<double> ComposeMusic();
bool WriteMusic(const std::filesystem::path& aDir);

} // namespace art
