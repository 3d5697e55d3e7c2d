#pragma once
// A scratch folder of the running test's own: ctest runs tests in parallel processes, so a folder shared
// by two tests of a fixture would be cleared by one while the other reads it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path TestScratchDir(const std::string& aTag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "global";
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return std::filesystem::path(ZK_TEST_TMP) / aTag / name;
}

// TestScratchDir(aTag) emptied and made again, with its subfolder aSub (if any) inside.
inline std::filesystem::path FreshScratchDir(const std::string& aTag, const std::string& aSub = "") {
    const std::filesystem::path dir = TestScratchDir(aTag);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(aSub.empty() ? dir : dir / aSub);
    return dir;
}

// ZK_TEST_SHOTS=1: the tests that leave screenshots in their scratch folder for a look draw their frames
// (without it they only step and lay out the game, which is several times faster, and write no shots).
inline bool TestShotsWanted() {
    const char* value = std::getenv("ZK_TEST_SHOTS");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}
