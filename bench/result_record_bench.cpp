// Reading an earlier transfer's result records on resume: every record of a
// 200,000-line file through the parser, beside the bare line reading of the
// C library (fgets) over the same file, and the resume lookup of every file
// in the order it was written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/transfer/ZyrdtOutputLines.h"
#include "engine/transfer/ZyrdtOutputParser.h"
#include "engine/transfer/ZyrdtOutputRecordFinder.h"
#include "testsupport/TempDir.h"

namespace {

using namespace _zyr::driver::transfer;

constexpr int RECORDS = 200000;

std::string pathOf(int i) {
    // The number in the file name makes every path distinct, while the modulus spreads them over
    // 97 folders: 100 gives module3/file100.dat. Writing and lookup both build paths here, so they
    // match.
    return "/data/project/src/module" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".dat";
}

// Built on the first call and shared by all rows; dir is declared first because the initializer of
// path writes into it.
const std::string& recordFile() {
    static zyrtest::TempDir dir;
    static const std::string path = [] {
        std::string content = "TRANSFER srv:33001\nSRC srv:33001:/data\nDST /backup\n";
        for (int i = 0; i < RECORDS; ++i) {
            // Every tenth record is ST, the others OK: 20,000 against 180,000.
            content += ZyrdtOutputLines::record(i % 10 == 0 ? "ST" : "OK", 0, ZyrdtRecordKind::FILE_,
                                                static_cast<uint32_t>(i), 1, 0, pathOf(i)) +
                       "\n";
        }
        return dir.write("records", content);
    }();
    return path;
}

void BM_ParseRecords(benchmark::State& state) {
    auto parser = ZyrdtOutputParser::createInstance(recordFile(), 1);
    for (auto _ : state) {
        // The parser outlives the iterations, so each one has to start it over to count all
        // records again.
        parser->reset();
        int n = 0;
        while (auto r = parser->createNextRecord()) ++n;
        // The three header lines must not count as records.
        if (n != RECORDS) state.SkipWithError("records lost");
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond);

void BM_RawFgetsLines(benchmark::State& state) {
    // Far longer than any line written above, so one fgets call reads one whole line.
    char line[8196];
    for (auto _ : state) {
        FILE* f = std::fopen(recordFile().c_str(), "re");
        int n = 0;
        while (std::fgets(line, sizeof line, f) != nullptr) ++n;
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    // Header lines count here: 200,003 items an iteration, against the parser's 200,000.
    state.SetItemsProcessed(state.iterations() * (RECORDS + 3));
}
BENCHMARK(BM_RawFgetsLines)->Unit(benchmark::kMillisecond);

void BM_FindEveryFileInOrder(benchmark::State& state) {
    auto parser = ZyrdtOutputParser::createInstance(recordFile(), 1);
    for (auto _ : state) {
        // A new finder each iteration, over the one parser that outlives it.
        auto finder = ZyrdtOutputRecordFinder::createInstance(parser.get());
        for (int i = 0; i < RECORDS; ++i) {
            // ST records must be found as well as OK ones.
            if (!finder->find(pathOf(i), 0)) state.SkipWithError("record not found");
        }
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_FindEveryFileInOrder)->Unit(benchmark::kMillisecond);

}  // namespace
