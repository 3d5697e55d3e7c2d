// The autoplay script parser: any text gives commands in line order with finite coordinates, and an error
// names its line.
#include "FuzzCheck.h"
#include "autoplay/AutoplayScript.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    const std::string_view text = FuzzText(aData, aSize);
    const eng::AutoplayScript script = eng::AutoplayScript::Parse(text);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    int lastLine = 0;
    for (const eng::AutoplayCommand& c : script.commands) {
        ZK_FUZZ_CHECK(c.line >= lastLine && c.line >= 1 && c.line <= lines, "commands in line order");
        lastLine = c.line;
        ZK_FUZZ_CHECK(std::isfinite(c.x0) && std::isfinite(c.y0) && std::isfinite(c.x1) && std::isfinite(c.y1),
                      "coordinates are numbers");
    }
    if (!script.error.empty()) {
        ZK_FUZZ_CHECK(script.error.rfind("line ", 0) == 0, "an error names its line");
    }
    return 0;
}
