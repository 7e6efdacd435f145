#include "engine/transfer/output/ZyrRsyncCompatibleLogFlags.h"

#include <string>

#include "engine/runtime/string.h"

namespace {

struct Word {
    const char* word;
    uint64_t set;    // bits the word sets
    uint64_t clear;  // bits the word clears
};

constexpr uint64_t ALL = 0x3DFFF;

constexpr Word WORDS[] = {
    {"backup", 0x1, 0},      {"backup1", 0x1, 0},      {"backup0", 0, 0x1},
    {"copy", 0x2, 0},        {"copy1", 0x2, 0},        {"copy0", 0, 0x2},
    {"flist", 0x8, 0},       {"flist1", 0x8, 0},       {"flist2", 0x18, 0},
    {"flist0", 0, 0x18},     {"misc", 0x20, 0},        {"misc1", 0x20, 0},
    {"misc2", 0x60, 0},      {"misc0", 0, 0x60},       {"mount", 0x80, 0},
    {"mount1", 0x80, 0},     {"mount0", 0, 0x80},      {"name", 0x100, 0},
    {"name1", 0x100, 0},     {"name2", 0x300, 0},      {"name0", 0, 0x300},
    {"progress", 0x400, 0},  {"progress1", 0x400, 0},  {"progress2", 0xC00, 0},
    {"progress0", 0, 0xC00}, {"remove", 0x1000, 0},    {"remove1", 0x1000, 0},
    {"remove0", 0, 0x1000},  {"skip", 0x2000, 0},      {"skip1", 0x2000, 0},
    {"skip0", 0, 0x2000},    {"stats", 0x4000, 0},     {"stats1", 0x4000, 0},
    {"stats2", 0xC000, 0},   {"stats3", 0x1C000, 0},   {"stats0", 0, 0x1C000},
    {"symsafe", 0x20000, 0}, {"symsafe1", 0x20000, 0}, {"symsafe0", 0, 0x20000},
    {"v", 0x2412E, 0},       {"vv", 0x273EF, 0},       {"vvv", 0, 0},
    {"all", ALL, 0},         {"all3", ALL, 0},         {"all1", 0x255AF, 0},
    {"all2", 0x2DFFF, 0},    {"all0", 0, ALL},         {"none", 0, ALL},
};

}  // namespace

extern "C" {

uint64_t ZYRRsyncCompatibleLogInfoFlagsAdd(uint64_t flags, const char* word) {
    if (word == nullptr) return flags;
    for (const Word& w : WORDS) {
        if (_zyr::_rt::tcscasecmp(word, w.word) == 0) return (flags | w.set) & ~w.clear;
    }
    return flags;
}

uint64_t ZYRRsyncCompatibleLogInfoFlagsLoad(const char* words) {
    uint64_t flags = 0;
    if (words == nullptr) return flags;
    const std::string list(words);
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t end = list.find(',', begin);
        if (end == std::string::npos) end = list.size();
        if (end > begin) flags = ZYRRsyncCompatibleLogInfoFlagsAdd(flags, list.substr(begin, end - begin).c_str());
        begin = end + 1;
    }
    return flags;
}

uint64_t ZYRRsyncCompatibleLogDebugFlagsLoad(const char*) {
    return 0;
}

uint64_t ZYRRsyncCompatibleLogDebugFlagsAdd(uint64_t, const char*) {
    return 0;
}

}  // extern "C"
