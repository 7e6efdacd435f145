#pragma once
// Usermap and groupmap texts for comparisons with rsync's --usermap and
// --groupmap: rsync accepts or refuses each of them, and a copy made with an
// accepted one shows the owner or group it maps to.
namespace zyrtest {

inline constexpr const char* kUsermapTexts[] = {
    "0:65534",     "*:nobody",      "root:nobody", "r*:nobody", "x*:nobody",    "1000-1999:nobody",
    "0-10:nobody", "daemon:nobody", "d?emon:bin",  "root",      ",root:nobody", "root:nobody,,x:nobody",
};

inline constexpr const char* kGroupmapTexts[] = {
    "0:65534", "*:nogroup", "root:nogroup", "1-9:nogroup", "daemon:bin", "root", "a:b,,root:nogroup",
};

}  // namespace zyrtest
