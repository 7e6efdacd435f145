// Filter rules on the transfer path: a list of 20 rsync-style rules
// evaluated first-match for every entry of a walk, beside the same 20
// expressions matched straight through the expression library.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/regex.hpp>

#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/filter/VuriTransferFilePattern.h"

namespace {

using _zyr::driver::transfer::filter::VuriTransferFileFilter;
using _zyr::driver::transfer::filter::VuriTransferFileFilterList;
using _zyr::driver::transfer::filter::VuriTransferFilePattern;

// Include and exclude rules of a source tree's mirroring; the common entries
// pass most of the list before one decides.
const std::vector<std::string> kRules = {
    "- *.o",     "- *.a",         "- *.so",          "- *~",          "- .git/",
    "- /build/", "- **/cache/**", "- *.tmp",         "- core.[0-9]*", "+ /src/**/*.h",
    "- *.log",   "- .*.swp",      "- node_modules/", "- /dist/",      "- **/__pycache__/",
    "+ *.[ch]",  "+ *.cpp",       "-! /src/***",     "+ *.md",        "- *",
};

// Entries of a walk: files at several depths, some directories.
const std::vector<std::pair<std::string, bool>> kEntries = {
    {"/src", true},
    {"/src/engine/transfer/filter/VuriTransferFileFilter.cpp", false},
    {"/src/engine/transfer/filter/VuriTransferFileFilter.h", false},
    {"/src/engine/transfer/filter/tests", true},
    {"/src/engine/runtime/ZyrFile.o", false},
    {"/src/docs/architecture.md", false},
    {"/src/lib/libzyr.a", false},
    {"/src/tools/cache/objects/12/34ab", false},
    {"/src/scripts/build-and-run.sh", false},
    {"/src/third/include/boost/regex.hpp", false},
    {"/src/notes.txt~", false},
    {"/README.md", false},
};

VuriTransferFileFilterList makeList() {
    VuriTransferFileFilterList list;
    for (const std::string& rule : kRules) list.add(rule);
    list.fix();
    return list;
}

// Operation 4 decides on include and exclude rules; the listing (operation
// 1) asks the same list, whose include and exclude rules it passes over
// without a match.
void BM_FilterList(benchmark::State& state, uint8_t operation) {
    const VuriTransferFileFilterList list = makeList();
    for (auto _ : state) {
        for (const auto& [specifier, isDirectory] : kEntries) {
            bool accepted = false;
            bool rejected = false;
            benchmark::DoNotOptimize(list.performFilter(specifier, isDirectory, operation, accepted, rejected));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kEntries.size()));
}
BENCHMARK_CAPTURE(BM_FilterList, responding, VuriTransferFileFilter::OP_DESTINATION_FILE_RESPONDING);
BENCHMARK_CAPTURE(BM_FilterList, listing, VuriTransferFileFilter::OP_SOURCE_LISTING);

// The library alone: the 20 expressions in order, the first full match ends
// the walk (directory-only patterns and negation left out).
void BM_BoostRegexFirstMatch(benchmark::State& state) {
    std::vector<boost::regex> expressions;
    for (const std::string& rule : kRules) {
        expressions.emplace_back(VuriTransferFilePattern::toExpression(rule.substr(rule.find(' ') + 1)));
    }
    for (auto _ : state) {
        for (const auto& [specifier, isDirectory] : kEntries) {
            for (const boost::regex& expression : expressions) {
                if (boost::regex_match(specifier, expression)) break;
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kEntries.size()));
}
BENCHMARK(BM_BoostRegexFirstMatch);

}  // namespace
