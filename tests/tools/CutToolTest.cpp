// The cut inspector: bad input exits with status 2 and says why; a good run writes the report with the
// format's keys in order, and the pictures asked for.

#include "TestDir.h"
#include "cut/CutTool.h"
#include "cutting/CutObserver.h"
#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "shell/TexturedSprite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Creating the directory on each call is harmless, since create_directories accepts one that
// already exists. Callers can therefore ask for the path in any order.
fs::path TmpDir() {
    const fs::path dir = TestScratchDir("cut_tool");
    fs::create_directories(dir);
    return dir;
}

// Fills the picture with a fixed pattern, so every run starts from the same pixels. The three
// channels wrap at different primes: up to index 238 they are equal, at 239 blue falls back to 0,
// and at 241 the pixel is (241, 0, 2). Alpha is 255 throughout.
fs::path WritePicture(const std::string& aName, int aWidth, int aHeight) {
    std::vector<eng::Color32> pixels(static_cast<size_t>(aWidth * aHeight));
    for (int i = 0; i < aWidth * aHeight; ++i) {
        pixels[static_cast<size_t>(i)] = eng::Color32{static_cast<uint8_t>(i % 251), static_cast<uint8_t>(i % 241),
                                                      static_cast<uint8_t>(i % 239), 255};
    }
    const fs::path file = TmpDir() / aName;
    // EXPECT rather than ASSERT, because a fatal gtest check returns without a value and so cannot
    // stand in a function that returns a path.
    EXPECT_TRUE(eng::WritePng(file, aWidth, aHeight, pixels.data()));
    return file;
}

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool inside the test process with string streams in place of the console, so one call
// yields the exit status and both texts.
Result RunTool(const std::vector<std::string>& aArgs) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = CutTool::Run(aArgs, out, err);
    return {status, out.str(), err.str()};
}

} // namespace

TEST(CutTool, BadInputExitsWithStatusTwoAndAMessage) {
    // Large enough for the grid the cases ask for, so in the rows that use it the argument named
    // by the message is the only thing wrong.
    const std::string good = WritePicture("good.png", 60, 80).string();
    const std::string tiny = WritePicture("tiny.png", 20, 20).string();
    // Wider than any picture is decoded.
    const std::string wide = WritePicture("wide.png", 32769, 24).string();
    const fs::path junk = TmpDir() / "junk.png";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream(junk) << "not a picture";
    // Each row pairs a command line with a fragment of the message it must produce. Only the
    // fragment is compared, so the wording around it may change.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--picture", (TmpDir() / "missing.png").string(), "--style", "1", "--level", "0"}, "cannot read"},
        {{"--picture", junk.string(), "--style", "1", "--level", "0"}, "cannot read"},
        {{"--picture", good, "--style", "10", "--level", "0"}, "--style must be 0 to 9"},
        {{"--picture", good, "--style", "-1", "--level", "0"}, "--style must be 0 to 9"},
        {{"--picture", good, "--style", "x2", "--level", "0"}, "whole number"},
        {{"--picture", good, "--style", "1", "--level", "11"}, "--level must be 0 to 10"},
        {{"--picture", good, "--style", "1", "--level", "0", "--bogus"}, "unknown argument '--bogus'"},
        {{"--picture", good, "--style", "1", "--level"}, "needs a value"},
        {{"--style", "1", "--level", "0"}, "--picture is required"},
        {{"--picture", tiny, "--style", "1", "--level", "0"}, "too small"},
        {{"--picture", wide, "--style", "0", "--level", "0"}, "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Result r = RunTool(c.args);
        // Non-fatal checks let the remaining rows run after a failure, and the trace above tells
        // which row it was.
        EXPECT_EQ(r.status, CutTool::EXIT_USAGE);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(CutTool, ReportHasTheFormatsKeysInOrder) {
    const std::string picture = WritePicture("board.png", 120, 160).string();
    const fs::path json = TmpDir() / "report.json";
    const fs::path hint = TmpDir() / "hint.png";
    const fs::path map = TmpDir() / "map.png";
    const fs::path sheet = TmpDir() / "sheet.png";
    // Removes any report left by an earlier run, so the one parsed below must come from this run.
    fs::remove(json);
    const Result r = RunTool({"--picture", picture, "--style", "5", "--level", "0", "--slanting", "--rotating",
                              "--seed", "4661540", "--json", json.string(), "--hint-png", hint.string(),
                              "--map-png", map.string(), "--sheet-png", sheet.string()});
    // Fatal, since there may be no report to parse if the run failed.
    ASSERT_EQ(r.status, CutTool::EXIT_OK) << r.err;
    std::ifstream in(json);
    // ordered_json keeps the keys as they stand in the file. Plain json sorts them by name, and
    // the order checks below would then say nothing about the format.
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(in);
    std::vector<std::string> keys;
    for (const auto& item : report.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "picture", "grid", "seed", "puzzle_seed", "slant", "lines",
                                              "rnd_after_cut", "pieces", "mask_fnv", "hint_fnv"}));
    EXPECT_EQ(report["format"], "jigsaw-cut/1");
    EXPECT_EQ(report["picture"]["width"], 120);
    EXPECT_EQ(report["grid"]["columns"], 3);
    EXPECT_EQ(report["seed"], 4661540);
    EXPECT_EQ(report["slant"].size(), 52u);
    // Three columns and three rows have two inner boundaries each way, which makes four lines.
    EXPECT_EQ(report["lines"].size(), 4u);
    // 30 steps for each of the three cells plus the starting point make 91 points, and two numbers
    // for each point make 182.
    EXPECT_EQ(report["lines"][0].size(), 2u * (30u * 3u + 1u));
    // Fatal because the checks below index pieces 0 and 8.
    ASSERT_EQ(report["pieces"].size(), 9u);
    const auto& first = report["pieces"][0];
    std::vector<std::string> pieceKeys;
    for (const auto& item : first.items()) {
        pieceKeys.push_back(item.key());
    }
    EXPECT_EQ(pieceKeys, (std::vector<std::string>{"id", "column", "row", "box", "buffer", "position", "frames_fnv",
                                                   "shadow_fnv"}));
    EXPECT_EQ(first["id"], 0);
    // The column sits in the low 16 bits and the row above them. The last piece of a 3 by 3 grid
    // is column 2, row 2, so its id is 2 + 131072 = 131074.
    EXPECT_EQ(report["pieces"][8]["id"], 2 | (2 << 16));
    EXPECT_EQ(first["box"][0], 0);
    // A position is the box corner moved by the board's origin: 0 + (-300) = -300.
    EXPECT_EQ(first["position"][0], -300);
    // Four hashes go with --rotating; the test further down leaves that option out and expects
    // one.
    EXPECT_EQ(first["frames_fnv"].size(), 4u);
    // A 64-bit hash written as hexadecimal with its leading zeros is 16 digits long.
    EXPECT_EQ(report["mask_fnv"].get<std::string>().size(), 16u);
    EXPECT_TRUE(fs::file_size(hint) > 0 && fs::file_size(map) > 0 && fs::file_size(sheet) > 0);

    // The same seed gives the same report.
    const Result again = RunTool({"--picture", picture, "--style", "5", "--level", "0", "--slanting",
                                  "--rotating", "--seed", "4661540"});
    ASSERT_EQ(again.status, CutTool::EXIT_OK);
    // This run names no output files, so the report arrives on the output stream. Equality
    // therefore also shows that asking for a file or for pictures does not alter the report.
    EXPECT_EQ(nlohmann::ordered_json::parse(again.out), report);
}

// Pins the hash to published FNV-1a 64-bit values. With length 0 no byte is mixed in and the
// starting value comes out as it is; the second check covers one round of xor and multiply.
TEST(CutTool, FnvOfKnownBytes) {
    EXPECT_EQ(CutTool::Hex16(CutTool::Fnv1a("", 0)), "cbf29ce484222325");
    EXPECT_EQ(CutTool::Hex16(CutTool::Fnv1a("a", 1)), "af63dc4c8601ec8c");
}

namespace {

// Records the cutting lines as the board reports them, for comparison with the report's "lines".
// Second-pass calls are dropped because the report holds the first pass.
class LineLog : public CutObserver {
public:
    void OnCutLine(bool aSecondPass, std::span<const int> aPoints) override {
        if (!aSecondPass) {
            // A span does not own its points, so they are copied to remain readable after the
            // callback returns.
            mFirst.emplace_back(aPoints.begin(), aPoints.end());
        }
    }
    std::vector<std::vector<int>> mFirst;
};

// Hashes the alpha channel alone. FNV-1a works byte by byte, so feeding each result into the next
// call equals hashing all the alpha bytes laid end to end.
std::string AlphaFnv(const MemSprite& aSprite) {
    uint64_t hash = CutTool::FNV_OFFSET;
    for (const Pixel& c : aSprite.mBuffer) {
        hash = CutTool::Fnv1a(&c.a, 1, hash);
    }
    return CutTool::Hex16(hash);
}

// Hashes the buffer as raw memory, so all channels count, and so does their order within Pixel.
std::string PixelFnv(const MemSprite& aSprite) {
    return CutTool::Hex16(
        CutTool::Fnv1a(aSprite.mBuffer.data(), aSprite.mBuffer.size() * sizeof(Pixel)));
}

} // namespace

// Every value of the report against the same board built here step by step: the first pass's point lists
// (JIGSAW: only the points written; CRYSTAL: one 2-point entry per segment), the generator right after the
// first pass, the widened boxes and board positions, the mask after the last fill and the hint picture
// after the second pass.
TEST(CutTool, ReportMeansWhatTheFormatSays) {
    const fs::path file = WritePicture("meaning.png", 150, 200);
    // Binary mode keeps the PNG bytes intact on platforms that translate line endings in text
    // mode.
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Decodes the very file the tool is given, so both boards are cut from the same pixels.
    const std::shared_ptr<eng::Texture> image =
        eng::DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_NE(image, nullptr);
    for (const int style : {static_cast<int>(JIGSAW), static_cast<int>(CRYSTAL)}) {
        SCOPED_TRACE(style);
        constexpr int SEED = 4662222;
        constexpr int LEVEL = 1;
        eng::Engine engine;
        engine.SetLogToStderr(false);
        eng::Node* root = engine.GetScene().CreateNode("Root");

        const Result r = RunTool({"--picture", file.string(), "--style", std::to_string(style), "--level",
                                  std::to_string(LEVEL), "--slanting", "--no-shading", "--seed",
                                  std::to_string(SEED)});
        ASSERT_EQ(r.status, CutTool::EXIT_OK) << r.err;
        const nlohmann::json report = nlohmann::json::parse(r.out);

        // Declared before the board, so it is destroyed after the board that receives its address.
        LineLog log;
        // Level 1 must lead to the 4 by 4 grid checked below, because levels count up from
        // RES_MIN.
        const int asked = LEVEL + Picture::RES_MIN;
        BoardSettings settings;
        settings.mShape = static_cast<STYLE>(style);
        settings.mColumns = asked;
        settings.mRows = asked;
        settings.mIsSlanting = true;
        settings.mLoaded = true;
        settings.mSeed = SEED;
        auto board = Picture::Create(image, -300, -400, settings, nullptr, &log);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(report["grid"]["columns"], 4);
        EXPECT_EQ(report["grid"]["rows"], 4);
        EXPECT_EQ(report["seed"], SEED);
        EXPECT_EQ(report["puzzle_seed"], board->GetPuzzleRndSeed());
        EXPECT_EQ(report["slant"].get<std::vector<int>>(),
                  std::vector<int>(board->GetSLines().begin(), board->GetSLines().end()));
        // The log is already complete here: Create has run the first pass, and no piece has been
        // made yet.
        EXPECT_EQ(report["lines"].get<std::vector<std::vector<int>>>(), log.mFirst);
        EXPECT_EQ(report["rnd_after_cut"], board->GetRnd().mRndSeed);
        // The 150 by 200 picture ends at x = 149 and y = 199. In quarter pixels the far edge would
        // be near 596, so a wrong unit breaks these bounds.
        if (style == CRYSTAL) {
            for (const std::vector<int>& segment : log.mFirst) {
                ASSERT_EQ(segment.size(), 4u);
                for (size_t k = 0; k < 4; k += 2) {  // pixels, not quarter pixels
                    EXPECT_LE(segment[k], 149);
                    EXPECT_LE(segment[k + 1], 199);
                }
            }
        }

        const auto& pieces = report["pieces"];
        ASSERT_EQ(pieces.size(), 16u);
        for (int n = 0; n < 16; ++n) {
            SCOPED_TRACE(n);
            // Each call makes the next piece, row by row, and must keep step with the report's
            // list. The box is read from the board's sprite straight away, before the next call.
            const int id = board->CreatePieces(true, root);
            const MemSprite& bmp = board->GetBMP();
            const auto& p = pieces[static_cast<size_t>(n)];
            EXPECT_EQ(p["id"], id);
            // With four columns, n = 6 is column 2 of row 1, giving 2 + 65536 = 65538.
            EXPECT_EQ(p["id"], (n % 4) | ((n / 4) << 16));
            EXPECT_EQ(p["box"].get<std::vector<int>>(),
                      (std::vector<int>{bmp.mMin_X, bmp.mMin_Y, bmp.mMax_X, bmp.mMax_Y}));
            EXPECT_EQ(p["position"].get<std::vector<int>>(), (std::vector<int>{-300 + bmp.mMin_X, -400 + bmp.mMin_Y}));
            // Box limits are inclusive, hence the + 1: a box from 0 to 59 is 60 pixels wide.
            EXPECT_EQ(p["buffer"].get<std::vector<int>>(),
                      (std::vector<int>{Picture::Get2Pow(bmp.mMax_X - bmp.mMin_X + 1),
                                        Picture::Get2Pow(bmp.mMax_Y - bmp.mMin_Y + 1)}));
            EXPECT_EQ(p["frames_fnv"].size(), 1u);
        }
        // Must come after the sixteenth piece and before FinishCut, because the hint picture is
        // read from the same sprite afterwards.
        EXPECT_EQ(report["mask_fnv"], AlphaFnv(board->GetBMP()));
        board->FinishCut(root);
        EXPECT_EQ(report["hint_fnv"], PixelFnv(board->GetBMP()));
        board.reset();
    }
}
