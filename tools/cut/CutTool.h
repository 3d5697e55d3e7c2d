#pragma once
// The cut inspector behind jigsaw-cut: reads a PNG and the cut settings, builds the board headless exactly
// as the game does (set-up, first cutting pass, extraction of every piece, second pass) and writes the
// JSON cut report, plus optional pictures: the hint picture, a map of the pieces, a sheet of the pieces.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace CutTool {

// Exit statuses of Run.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;  // the report or a picture could not be written
constexpr int EXIT_USAGE = 2;   // bad arguments, unreadable picture, or a picture too small for its grid

// Runs the inspector with the command-line arguments (without the program name). Messages go to aErr,
// the report to aOut when no --json file is given.
int Run(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr);

// 64-bit FNV-1a over aSize bytes, continuing from aHash.
constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;
uint64_t Fnv1a(const void* aData, size_t aSize, uint64_t aHash = FNV_OFFSET);
// 16 lower-case hex digits.
std::string Hex16(uint64_t aValue);

} // namespace CutTool
