/*
 * Turns command-line arguments into one cut board and a report that can be compared between runs.
 * Run parses the options, decodes the picture, has Picture make the first cut, then pulls out the
 * pieces one call at a time and finishes the cut. Along the way it hashes the board's bitmap at
 * two stages, because later steps reuse the same sprite. The records gathered in that loop point
 * at pieces living under a scene node, so the report, the map and the sheet are all written before
 * the board and that node are released.
 */
#include "cut/CutTool.h"

#include "cutting/CutObserver.h"
#include "cutting/CutStyles.h"
#include "cutting/Picture.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "play/Piece.h"
#include "shell/TexturedSprite.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

namespace CutTool {

// Xors before it multiplies, as FNV-1a requires, and lets the product wrap modulo 2^64. Feeding a
// result back in as aHash gives the hash of the joined data, which FnvAlpha relies on. With aSize
// 0 the hash comes back unchanged.
uint64_t Fnv1a(const void* aData, size_t aSize, uint64_t aHash) {
    const auto* bytes = static_cast<const unsigned char*>(aData);
    for (size_t i = 0; i < aSize; ++i) {
        aHash ^= bytes[i];
        aHash *= FNV_PRIME;
    }
    return aHash;
}

std::string Hex16(uint64_t aValue) {
    // Sixteen digits plus the terminating zero. The padding keeps the width fixed: 255 becomes
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(aValue));
    return text;
}

namespace {

// The styles as the usage lists them: "0 LINE, 1 ZIGZAG, ...".
std::string StyleList() {
    // Runs before main, as part of USAGE's initialiser, so CutStyles::All() must be usable by
    // then.
    std::string list;
    for (const CutStyle& style : CutStyles::All()) {
        list += (list.empty() ? "" : ", ") + std::to_string(int(style.mStyle)) + " " + style.mName;
    }
    return list;
}

const std::string USAGE =
    "usage: jigsaw-cut --picture FILE.png --style N --level L [--quadratic] [--slanting] [--rotating]\n"
    "                  [--no-shading] [--seed S] [--json OUT.json] [--hint-png OUT.png] [--map-png OUT.png]\n"
    "                  [--sheet-png OUT.png]\n"
    "  --style N      cut style 0 to " + std::to_string(STYLE_COUNT - 1) + "\n"
    "                 (" + StyleList() + ")\n"
    "  --level L      grid level 0 to 10: L + 3 columns and rows are asked for\n"
    "  --seed S       cut the board as for a stored game from the generator state S\n"
    "  --json FILE    the cut report (standard output when not given)\n"
    "  --hint-png     the hint picture with its inverted cut lines\n"
    "  --map-png      every piece in its own colour (white: claimed twice, black: claimed by none)\n"
    "  --sheet-png    all pieces apart, as cut and shaded, with their shadows\n";

// The optional numbers keep "not given" apart from 0, which is a valid style, level and seed. An
// empty file name means that output was not asked for, except that an empty json sends the report
// to aOut.
struct Options {
    std::string picture;
    std::optional<int> style;
    std::optional<int> level;
    std::optional<int> seed;
    bool quadratic = false;
    bool slanting = false;
    bool rotating = false;
    bool shading = true;
    std::string json;
    std::string hintPng;
    std::string mapPng;
    std::string sheetPng;
};

// Accepts only text that is a number from end to end. from_chars stops at the first character it
// can't use, so "12x" parses as 12 but leaves ptr short of last and is refused. Leading blanks, a
// plus sign and values outside int fail too. aValue may have been changed even when the result is
// false.
bool ParseInt(const std::string& aText, int& aValue) {
    const char* first = aText.data();
    const char* last = first + aText.size();
    auto [ptr, ec] = std::from_chars(first, last, aValue);
    return !aText.empty() && ec == std::errc() && ptr == last;
}

// Parses the arguments; on failure writes the reason to aErr and returns false.
bool ParseOptions(const std::vector<std::string>& aArgs, Options& aOptions, std::ostream& aErr, bool& aHelp) {
    aHelp = false;
    for (size_t i = 0; i < aArgs.size(); ++i) {
        const std::string& arg = aArgs[i];
        // Consumes the following argument by moving the loop's own index. arg was bound before
        // that move, so messages still name the option and not its value.
        auto value = [&](std::string& aOut) {
            if (i + 1 >= aArgs.size()) {
                aErr << "jigsaw-cut: " << arg << " needs a value\n";
                return false;
            }
            aOut = aArgs[++i];
            return true;
        };
        auto number = [&](std::optional<int>& aOut) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            int v = 0;
            if (!ParseInt(text, v)) {
                aErr << "jigsaw-cut: " << arg << " needs a whole number, not '" << text << "'\n";
                return false;
            }
            aOut = v;
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            aHelp = true;
        } else if (arg == "--picture") {
            ok = value(aOptions.picture);
        } else if (arg == "--style") {
            ok = number(aOptions.style);
        } else if (arg == "--level") {
            ok = number(aOptions.level);
        } else if (arg == "--seed") {
            ok = number(aOptions.seed);
        } else if (arg == "--json") {
            ok = value(aOptions.json);
        } else if (arg == "--hint-png") {
            ok = value(aOptions.hintPng);
        } else if (arg == "--map-png") {
            ok = value(aOptions.mapPng);
        } else if (arg == "--sheet-png") {
            ok = value(aOptions.sheetPng);
        } else if (arg == "--quadratic") {
            aOptions.quadratic = true;
        } else if (arg == "--slanting") {
            aOptions.slanting = true;
        } else if (arg == "--rotating") {
            aOptions.rotating = true;
        } else if (arg == "--no-shading") {
            aOptions.shading = false;
        } else {
            aErr << "jigsaw-cut: unknown argument '" << arg << "'\n";
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    // Help needs none of the required options, so it leaves before those checks. The loop has
    // still looked at the whole list, so a bad argument next to --help is an error.
    if (aHelp) {
        return true;
    }
    if (aOptions.picture.empty()) {
        aErr << "jigsaw-cut: --picture is required\n";
        return false;
    }
    if (!aOptions.style) {
        aErr << "jigsaw-cut: --style is required\n";
        return false;
    }
    if (CutStyles::Find(*aOptions.style) == nullptr) {
        aErr << "jigsaw-cut: --style must be 0 to " << STYLE_COUNT - 1 << ", not " << *aOptions.style << "\n";
        return false;
    }
    if (!aOptions.level) {
        aErr << "jigsaw-cut: --level is required\n";
        return false;
    }
    // The level is an offset from the smallest grid, so the limit is tested on the sum that Run
    // later asks for.
    if (*aOptions.level < 0 || *aOptions.level + Picture::RES_MIN > Picture::RES_MAX) {
        aErr << "jigsaw-cut: --level must be 0 to " << Picture::RES_MAX - Picture::RES_MIN << ", not "
             << *aOptions.level << "\n";
        return false;
    }
    return true;
}

// The decoded picture, or null with the reason in aWhy.
std::shared_ptr<eng::Texture> ReadPicture(const std::string& aPath, std::string& aWhy) {
    // Binary mode keeps the image bytes from being altered by newline translation.
    std::ifstream in(aPath, std::ios::binary);
    if (!in) {
        aWhy = "no such file";
        return nullptr;
    }
    // The extra parentheses around the first iterator stop this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &aWhy);
}

// Records the first pass's point lists.
class LineRecorder : public CutObserver {
public:
    void OnCutLine(bool aSecondPass, std::span<const int> aPoints) override {
        if (!aSecondPass) {
            // A span doesn't own its points, so they are copied here for the report, which is
            // written long after the callback returns.
            mLines.emplace_back(aPoints.begin(), aPoints.end());
        }
    }
    std::vector<std::vector<int>> mLines;
};

// Doesn't own the piece: the pointer is good only until the root node is destroyed. The box is in
// board pixels with both ends included, and its minimum corner matches pixel (0, 0) of the piece's
// frame 0.
struct PieceRecord {
    const Piece* piece = nullptr;
    int box[4] = {0, 0, 0, 0};  // widened bounding box: min x, min y, max x, max y
};

// Hashes the buffer as raw memory, so the result depends on the layout of Pixel as well as on the
// colours.
uint64_t FnvPixels(const MemSprite& aSprite) {
    return Fnv1a(aSprite.mBuffer.data(), aSprite.mBuffer.size() * sizeof(Pixel));
}

// Chains one byte per pixel, so the result follows the shape of the mask and ignores colour.
uint64_t FnvAlpha(const MemSprite& aSprite) {
    uint64_t hash = FNV_OFFSET;
    for (const Pixel& c : aSprite.mBuffer) {
        hash = Fnv1a(&c.a, 1, hash);
    }
    return hash;
}

template <class T>
void WriteList(std::ostream& aOut, const T& aValues) {
    aOut << '[';
    bool first = true;
    for (const auto& v : aValues) {
        aOut << (first ? "" : ", ") << v;
        first = false;
    }
    aOut << ']';
}

// A distinct, bright colour per piece.
eng::Color32 PieceColour(int aIndex) {
    // Adding 1 keeps index 0 from hashing to 0. The mask 0xBF leaves at most 191, so each channel
    // lies between 64 and 255: it fits a byte and can't be the map's black. Index 0 gives h =
    // 0x9E3779B1, then 0x9E3645DF after the shift and xor, hence the colour (223, 69, 118).
    uint32_t h = static_cast<uint32_t>(aIndex + 1) * 2654435761u;
    h ^= h >> 15;
    return eng::Color32{static_cast<uint8_t>(64 + (h & 0xBF)), static_cast<uint8_t>(64 + ((h >> 8) & 0xBF)),
                        static_cast<uint8_t>(64 + ((h >> 16) & 0xBF)), 255};
}

bool WriteMap(const std::string& aFile, const Picture& aBoard, const std::vector<PieceRecord>& aPieces) {
    const int w = aBoard.GetPSizeX();
    const int h = aBoard.GetPSizeY();
    std::vector<eng::Color32> map(static_cast<size_t>(w * h), eng::Color32{0, 0, 0, 255});
    // Counts the pieces claiming each board pixel. The colour alone could not tell a first claim
    // from a second.
    std::vector<int> owners(static_cast<size_t>(w * h), 0);
    for (size_t n = 0; n < aPieces.size(); ++n) {
        const PieceRecord& rec = aPieces[n];
        const MemSprite& frame = *rec.piece->GetFrame(0);
        const eng::Color32 colour = PieceColour(static_cast<int>(n));
        for (int y = rec.box[1]; y <= rec.box[3]; ++y) {
            for (int x = rec.box[0]; x <= rec.box[2]; ++x) {
                // Steps through the frame by its own row width, which need not equal the box
                // width. Neither index is range-checked, so each box must lie inside the board and
                // its frame must cover the box.
                const Pixel& p = frame.mBuffer[static_cast<size_t>(x - rec.box[0] + (y - rec.box[1]) * frame.GetSizeX())];
                if (p.a == 0) {
                    continue;
                }
                const size_t i = static_cast<size_t>(x + y * w);
                // The first claim paints the piece's colour, and a second or later one turns the
                // pixel white.
                map[i] = ++owners[i] == 1 ? colour : eng::Color32{255, 255, 255, 255};
            }
        }
    }
    return eng::WritePng(aFile, w, h, map.data());
}

bool WriteSheet(const std::string& aFile, const Picture& aBoard, const std::vector<PieceRecord>& aPieces) {
    constexpr int GAP = 24;
    // One gap before each column and one after the last: 4 columns add 5 * 24 = 120 pixels. The
    // height works the same way.
    const int w = aBoard.GetPSizeX() + GAP * (aBoard.mResX + 1);
    const int h = aBoard.GetPSizeY() + GAP * (aBoard.mResY + 1);
    std::vector<eng::Color32> sheet(static_cast<size_t>(w * h), eng::Color32{210, 210, 205, 255});
    auto plot = [&](const MemSprite& aSprite, int aX, int aY, bool aShadow) {
        for (int y = 0; y < aSprite.GetSizeY(); ++y) {
            for (int x = 0; x < aSprite.GetSizeX(); ++x) {
                const Pixel& p = aSprite.mBuffer[static_cast<size_t>(x + y * aSprite.GetSizeX())];
                const int sx = aX + x;
                const int sy = aY + y;
                // Clips to the sheet, since shadows are drawn shifted from their piece. Pixels
                // with any alpha above 0 go on to be drawn at full strength.
                if (p.a == 0 || sx < 0 || sy < 0 || sx >= w || sy >= h) {
                    continue;
                }
                eng::Color32& d = sheet[static_cast<size_t>(sx + sy * w)];
                if (aShadow) {  // black at 30 %
                    // The product is computed as int, so it can't overflow a byte before the
                    // division: 210 becomes 147.
                    d.r = static_cast<uint8_t>(d.r * 7 / 10);
                    d.g = static_cast<uint8_t>(d.g * 7 / 10);
                    d.b = static_cast<uint8_t>(d.b * 7 / 10);
                } else {
                    d = eng::Color32{p.r, p.g, p.b, 255};
                }
            }
        }
    };
    for (const PieceRecord& rec : aPieces) {
        // The id packs the row in the upper 16 bits and the column in the lower: 131075 is
        // 0x00020003, so column 3, row 2.
        const int col = rec.piece->mId & 0xFFFF;
        const int row = rec.piece->mId >> 16;
        const int x = rec.box[0] + GAP * (col + 1);
        const int y = rec.box[1] + GAP * (row + 1);
        // The shadow goes down before its own piece, which then covers the part beneath it and
        // leaves a rim 8 pixels to the side.
        plot(*rec.piece->GetShadow(), x + 8, y - 8, true);
        plot(*rec.piece->GetFrame(0), x, y, false);
    }
    return eng::WritePng(aFile, w, h, sheet.data());
}

} // namespace

int Run(const std::vector<std::string>& aArgs, std::ostream& aOut, std::ostream& aErr) {
    Options opt;
    bool help = false;
    if (!ParseOptions(aArgs, opt, aErr, help)) {
        aErr << USAGE;
        return EXIT_USAGE;
    }
    if (help) {
        aOut << USAGE;
        return EXIT_OK;
    }
    std::string why;
    const std::shared_ptr<eng::Texture> image = ReadPicture(opt.picture, why);
    if (image == nullptr) {
        aErr << "jigsaw-cut: cannot read the picture '" << opt.picture << "': " << why << "\n";
        return EXIT_USAGE;
    }

    // Scene nodes need an engine; none needs a window.
    std::unique_ptr<eng::Engine> ownEngine;
    // An engine that already exists is reused and left running. Otherwise a local one is made,
    // which has to become Current() for the next statement to work.
    if (eng::Engine::Current() == nullptr) {
        ownEngine = std::make_unique<eng::Engine>();
        ownEngine->SetLogToStderr(false);
    }
    eng::Node* root = eng::Engine::Current()->GetScene().CreateNode("Root");

    const int asked = *opt.level + Picture::RES_MIN;
    BoardSettings settings;
    settings.mShape = static_cast<STYLE>(*opt.style);
    settings.mLevel = asked;
    settings.mColumns = asked;
    settings.mRows = asked;
    settings.mIsQuadratic = opt.quadratic;
    settings.mIsSlanting = opt.slanting;
    settings.mIsRotating = opt.rotating;
    settings.mIsShading = opt.shading;
    // Giving a seed is what marks the board as loaded, so --seed 0 is not the same as leaving the
    // option out.
    settings.mLoaded = opt.seed.has_value();
    settings.mSeed = opt.seed.value_or(0);
    LineRecorder recorder;
    std::unique_ptr<Picture> board =
        Picture::Create(image, -Picture::PIC_X / 2, -Picture::PIC_Y / 2, settings, nullptr, &recorder);
    if (board == nullptr) {
        // A null board carries no reason, so the message is worked out from the image size.
        // Whatever is not over this limit is reported as too small.
        constexpr int MAX_SIDE = 32768;  // the largest side the pieces' flood fill works on
        aErr << "jigsaw-cut: the picture (" << image->GetWidth() << " x " << image->GetHeight() << ") ";
        if (image->GetWidth() > MAX_SIDE || image->GetHeight() > MAX_SIDE) {
            aErr << "is too large: at most " << MAX_SIDE << " pixels a side can be cut\n";
        } else {
            aErr << "is too small for " << asked << " x " << asked << " cells of at least " << Picture::MIN_CELL
                 << " pixels\n";
        }
        root->Destroy();
        return EXIT_USAGE;
    }
    // Read before the pieces are extracted, so that no later use of the generator can show up in
    // this figure.
    const int rndAfterCut = board->GetRnd().mRndSeed;

    // Uses the grid the board settled on, which need not be the one asked for.
    const int count = board->mResX * board->mResY;
    std::vector<PieceRecord> pieces;
    pieces.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        board->CreatePieces(true, root);
        // The bitmap's bounds and the piece root describe the piece just made. The next call
        // replaces them, so both are copied within the same pass.
        const MemSprite& bmp = board->GetBMP();
        PieceRecord rec;
        rec.piece = board->GetPieceRoot();
        rec.box[0] = bmp.mMin_X;
        rec.box[1] = bmp.mMin_Y;
        rec.box[2] = bmp.mMax_X;
        rec.box[3] = bmp.mMax_Y;
        pieces.push_back(rec);
    }
    // Must come after the last extraction and before FinishCut: GetBMP() is hashed again below as
    // the hint picture, and by then this mask is gone.
    const uint64_t maskFnv = FnvAlpha(board->GetBMP());
    board->FinishCut(root);
    board->CreateNeighbourhood();
    const uint64_t hintFnv = FnvPixels(board->GetBMP());

    std::ostringstream json;
    json << "{\n";
    json << "  \"format\": \"jigsaw-cut/1\",\n";
    json << "  \"picture\": {\"width\": " << board->GetPSizeX() << ", \"height\": " << board->GetPSizeY() << "},\n";
    json << "  \"grid\": {\"columns\": " << board->mResX << ", \"rows\": " << board->mResY << "},\n";
    json << "  \"seed\": " << board->GetDivRndSeed() << ",\n";
    json << "  \"puzzle_seed\": " << board->GetPuzzleRndSeed() << ",\n";
    json << "  \"slant\": ";
    WriteList(json, board->GetSLines());
    json << ",\n  \"lines\": [";
    for (size_t i = 0; i < recorder.mLines.size(); ++i) {
        json << (i == 0 ? "\n    " : ",\n    ");
        WriteList(json, recorder.mLines[i]);
    }
    json << "\n  ],\n";
    json << "  \"rnd_after_cut\": " << rndAfterCut << ",\n";
    json << "  \"pieces\": [";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const PieceRecord& rec = pieces[i];
        const Piece& p = *rec.piece;
        json << (i == 0 ? "\n    " : ",\n    ");
        json << "{\"id\": " << p.mId << ", \"column\": " << (p.mId & 0xFFFF) << ", \"row\": " << (p.mId >> 16)
             << ", \"box\": [" << rec.box[0] << ", " << rec.box[1] << ", " << rec.box[2] << ", " << rec.box[3]
             << "], \"buffer\": [" << p.GetFrame(0)->GetSizeX() << ", " << p.GetFrame(0)->GetSizeY()
             << "], \"position\": [" << static_cast<int>(p.mPos.x) << ", " << static_cast<int>(p.mPos.y)
             << "], \"frames_fnv\": [";
        // Frames past 0 are read only for a rotating board.
        const int frames = opt.rotating ? Piece::ROTPHASES : 1;
        for (int f = 0; f < frames; ++f) {
            // Hashes are written as strings because many JSON readers hold numbers as doubles,
            // which are exact only up to 2^53.
            json << (f == 0 ? "" : ", ") << '"' << Hex16(FnvPixels(*p.GetFrame(f))) << '"';
        }
        json << "], \"shadow_fnv\": \"" << Hex16(FnvPixels(*p.GetShadow())) << "\"}";
    }
    json << "\n  ],\n";
    json << "  \"mask_fnv\": \"" << Hex16(maskFnv) << "\",\n";
    json << "  \"hint_fnv\": \"" << Hex16(hintFnv) << "\"\n";
    json << "}\n";

    int status = EXIT_OK;
    if (opt.json.empty()) {
        aOut << json.str();
    } else {
        // Binary mode keeps line ends the same on all platforms, so reports can be compared byte
        // for byte.
        std::ofstream out(opt.json, std::ios::binary | std::ios::trunc);
        out << json.str();
        // Closing flushes the buffer, so testing the stream afterwards also catches a write that
        // fails late, as on a full disk. A failed open ends up in the same test.
        out.close();
        if (!out) {
            aErr << "jigsaw-cut: cannot write the report '" << opt.json << "'\n";
            status = EXIT_FAILED;
        }
    }
    const MemSprite& hint = board->GetBMP();
    // A temporary returned by ColorsOf lives until the whole condition is evaluated, so data()
    // stays valid during WritePng. A failure here or below only sets the status, and the remaining
    // outputs are still tried.
    if (!opt.hintPng.empty() && !eng::WritePng(opt.hintPng, hint.GetSizeX(), hint.GetSizeY(), TexturedSprite::ColorsOf(hint).data())) {
        aErr << "jigsaw-cut: cannot write '" << opt.hintPng << "'\n";
        status = EXIT_FAILED;
    }
    if (!opt.mapPng.empty() && !WriteMap(opt.mapPng, *board, pieces)) {
        aErr << "jigsaw-cut: cannot write '" << opt.mapPng << "'\n";
        status = EXIT_FAILED;
    }
    if (!opt.sheetPng.empty() && !WriteSheet(opt.sheetPng, *board, pieces)) {
        aErr << "jigsaw-cut: cannot write '" << opt.sheetPng << "'\n";
        status = EXIT_FAILED;
    }
    // The board goes first, while the piece nodes under root still exist. Destroying root then
    // clears them from the scene, which matters when the engine belongs to the caller and outlives
    // this call.
    board.reset();
    root->Destroy();
    return status;
}

} // namespace CutTool
