#pragma once
// The words of rsync's --info and --debug options as flag masks.
//
// Info bits: 0x1 backup, 0x2 copy, 0x4 deletions, 0x8/0x10 file list levels
// 1 and 2, 0x20/0x40 miscellaneous, 0x80 mount, 0x100/0x200 names,
// 0x400/0x800 progress, 0x1000 remove, 0x2000 skip, 0x4000/0x8000/0x10000
// statistics levels 1 to 3, 0x20000 symlink safety. A word ("name",
// "name1", "name2", "name0"; "v", "vv", "all", "none", ...) sets its bits or,
// with level 0, clears them; words compare ignoring case and an unknown word
// changes nothing. No --debug word is known: its mask is always 0.
#include <cstdint>

extern "C" {

// The mask of a comma-separated list applied in order from 0 (null: 0).
uint64_t ZYRRsyncCompatibleLogInfoFlagsLoad(const char* words);
// The mask after one word.
uint64_t ZYRRsyncCompatibleLogInfoFlagsAdd(uint64_t flags, const char* word);
uint64_t ZYRRsyncCompatibleLogDebugFlagsLoad(const char* words);
uint64_t ZYRRsyncCompatibleLogDebugFlagsAdd(uint64_t flags, const char* word);

}  // extern "C"
