// The strings both programs on the core show at the same indices (after
// each program's title and empty-folder text at 8 and 9): 10 to 22 and 25 to
// 35, around the two property rows in which the programs differ (23 and 24).
// A program's table is joined from them with joinStrings.
#ifndef MEDIAVIEW_STRINGS_H
#define MEDIAVIEW_STRINGS_H

#include <algorithm>
#include <array>
#include <cstddef>

inline constexpr std::array<const char*, 13> kViewStrings10to22 = {
    "Match Screen",
    "Change to List Mode",
    "Change to Grid Mode",
    "Delete File",
    "Property",
    "Setting",
    "Quit",
    "Delete %s?",
    "Deletion",
    "File Name",
    "File Type",
    "File Path",
    "File Size",
};

inline constexpr std::array<const char*, 11> kViewStrings25to35 = {
    "Default Zoom", "Default View", "Show Map",  "Show Zoom Level", "Show File Name",  "Last Choice",
    "List Mode",    "Grid Mode",    "Automatic", "Closed",          "Information Bar",
};

// The parts, one after the other, as one table.
template <size_t... N>
constexpr std::array<const char*, (N + ...)> joinStrings(const std::array<const char*, N>&... parts) {
    std::array<const char*, (N + ...)> joined{};
    size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), joined.begin() + at), at += N), ...);
    return joined;
}

#endif
