#pragma once
// Small text helpers shared by the catalogue and language parsers.

#include <string_view>

namespace text {

inline bool IsSpace(char aChar) {
    return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n' || aChar == '\v' || aChar == '\f';
}

// aText without white space at either end.
inline std::string_view Trim(std::string_view aText) {
    while (!aText.empty() && IsSpace(aText.front())) {
        aText.remove_prefix(1);
    }
    while (!aText.empty() && IsSpace(aText.back())) {
        aText.remove_suffix(1);
    }
    return aText;
}

} // namespace text
