#pragma once
// The board's tables: the backgrounds a player chooses for the game page (beside the dark one the sprites
// paint as bg_game), and a small swatch of each for the options page.

#include "Image.h"

#include <filesystem>

namespace art {

// Writes one of table_wood, table_felt, table_grey, table_linen (aTable 0 ... 3) and its swatch below aDir.
constexpr int TABLE_COUNT = 4;
bool WriteTable(const std::filesystem::path& aDir, int aTable);
// A rounded square sample of a table's middle, with a thin light rim, for the options page.
Image TableSwatch(const Image& aTable);

} // namespace art
