// Reading an earlier transfer's result records on resume: every record of a
// 200,000-line file through the parser, beside the bare line reading of the
// C library (fgets) over the same file, and the resume lookup of every file
// in the order it was written. Writing them: the records of 10,000 files
// through the sending side's output listener into a result-record file,
// each file completed at once or first recorded in transfer and completed
// in that line's place, beside the bare write(2) and pwrite(2) calls that
// put the same lines there.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/transfer/output/ZyrdtOutputLines.h"
#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/initiator/output/ZyrdiTransferOutputListenerImpl.h"
#include "sefo/_std/log.h"
#include "testsupport/TempDir.h"

namespace {

using namespace _zyr::driver::transfer;

constexpr int RECORDS = 200000;

// The file number makes every path unique, and the remainder puts neighbouring records in
// different directories: 100 gives module3/file100.dat. Writing the file and looking records up
// both go through here, so they agree on the names.
std::string pathOf(int i) {
    return "/data/project/src/module" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".dat";
}

// Built once and shared by the reading benchmarks: three head lines, then one line per record,
// 200,003 in all. Every tenth record is "ST" (20,000 of them), the others "OK".
const std::string& recordFile() {
    static zyrtest::TempDir dir;
    static const std::string path = [] {
        std::string content = "TRANSFER srv:33001\nSRC srv:33001:/data\nDST /backup\n";
        for (int i = 0; i < RECORDS; ++i) {
            content += ZyrdtOutputLines::record(i % 10 == 0 ? "ST" : "OK", 0, ZyrdtRecordKind::FILE_,
                                                static_cast<uint32_t>(i), 1, 0, pathOf(i)) +
                       "\n";
        }
        return dir.write("records", content);
    }();
    return path;
}

void BM_ParseRecords(benchmark::State& state) {
    // This call also builds the file if need be, ahead of the timed loop.
    auto parser = ZyrdtOutputParser::createInstance(recordFile(), 1);
    for (auto _ : state) {
        // One parser serves all iterations, so it has to go back to the start before each count.
        parser->reset();
        int n = 0;
        while (auto r = parser->createNextRecord()) ++n;
        // The count matches only if the three head lines yield no record and both "ST" and "OK"
        // lines do.
        if (n != RECORDS) state.SkipWithError("records lost");
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_ParseRecords)->Unit(benchmark::kMillisecond);

void BM_RawFgetsLines(benchmark::State& state) {
    // Far longer than the lines recordFile() writes, so each fgets returns one whole line and n
    // counts lines.
    char line[8196];
    for (auto _ : state) {
        FILE* f = std::fopen(recordFile().c_str(), "re");
        int n = 0;
        while (std::fgets(line, sizeof line, f) != nullptr) ++n;
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    // Unlike the parser, fgets also returns the three head lines, hence the + 3.
    state.SetItemsProcessed(state.iterations() * (RECORDS + 3));
}
BENCHMARK(BM_RawFgetsLines)->Unit(benchmark::kMillisecond);

void BM_FindEveryFileInOrder(benchmark::State& state) {
    auto parser = ZyrdtOutputParser::createInstance(recordFile(), 1);
    for (auto _ : state) {
        // A new finder per iteration starts the search afresh over the shared parser, which it
        // gets as a plain pointer; the parser is declared outside the loop and outlives it.
        auto finder = ZyrdtOutputRecordFinder::createInstance(parser.get());
        for (int i = 0; i < RECORDS; ++i) {
            // Building the path is part of the measured time. "ST" records have to be found too,
            // as every i is looked up.
            if (!finder->find(pathOf(i), 0)) state.SkipWithError("record not found");
        }
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_FindEveryFileInOrder)->Unit(benchmark::kMillisecond);

constexpr int WRITTEN = 10000;

// Each iteration writes a new file, made and removed untimed.
template <class Write>
void timeWrites(benchmark::State& state, Write write) {
    zyrtest::TempDir dir;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = dir.file("written" + std::to_string(round++));
        state.ResumeTiming();
        // Opening and closing the file happen inside write, so they count for the listener and for
        // the raw calls alike. Each call has to write WRITTEN records, which the item count below
        // assumes.
        write(path);
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * WRITTEN);
}

void BM_WriteRecords(benchmark::State& state, bool inTransferFirst) {
    timeWrites(state, [inTransferFirst](const std::string& path) {
        SEFOLogHandler* handle = SEFOLogHandlerCreate(path.c_str(), nullptr, false, false, false);
        initiator::ZyrdiTransferOutputListenerImpl listener;
        listener.setup(1, handle, nullptr, nullptr, "", "", true, "");
        for (int i = 0; i < WRITTEN; ++i) {
            const auto sequence = static_cast<uint32_t>(i);
            // Hides the output file's path, which was last needed when the handler was created.
            const std::string path = pathOf(i);
            // Both calls carry the same sequence and paths, so the completion belongs to the line
            // just recorded as "ST".
            if (inTransferFirst) listener.onFileTransfer(0, sequence, "ST", path, path, "", false, false);
            listener.onFileCompleted(0, sequence, "OK", 0, path, path, "", "", false, false, 100, 0, 100, false, false,
                                     false, false, 0644, 0, 0, 0, nullptr, 0, nullptr);
        }
        SEFOLogHandlerRelease(handle);
    });
}
BENCHMARK_CAPTURE(BM_WriteRecords, completed, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteRecords, in_transfer_then_completed, true)->Unit(benchmark::kMillisecond);

// The lines are formatted before timing starts, leaving only the system calls in the measurement.
void BM_RawWriteRecords(benchmark::State& state, bool inTransferFirst) {
    std::vector<std::string> lines;
    for (int i = 0; i < WRITTEN; ++i) {
        lines.push_back(ZyrdtOutputLines::record(inTransferFirst ? "ST" : "OK", 0, ZyrdtRecordKind::FILE_,
                                                 static_cast<uint32_t>(i), 1, 0, pathOf(i)) +
                        "\n");
    }
    timeWrites(state, [&](const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
        // A second descriptor without O_APPEND, because on Linux pwrite on an appending one
        // ignores the offset and writes at the end. It has no O_CREAT, so the open above must come
        // first; -1 means no overwriting.
        const int over = inTransferFirst ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC) : -1;
        off_t end = 0;
        for (const std::string& line : lines) {
            if (::write(fd, line.data(), line.size()) < 0) state.SkipWithError("write failed");
            // Here end is still the offset of the line just written: 0 for the first, the first
            // line's length for the second. Only the head is replaced and the length stays, so
            // later offsets hold. The literal must supply at least RECORD_HEAD_LENGTH_ characters.
            if (over >= 0 && ::pwrite(over, "OK 0000", ZyrdtOutputLines::RECORD_HEAD_LENGTH_, end) < 0)
                state.SkipWithError("pwrite failed");
            end += static_cast<off_t>(line.size());
        }
        if (over >= 0) ::close(over);
        ::close(fd);
    });
}
// These two pair with the completed and in_transfer_then_completed runs of BM_WriteRecords.
BENCHMARK_CAPTURE(BM_RawWriteRecords, write, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RawWriteRecords, write_then_pwrite, true)->Unit(benchmark::kMillisecond);

}  // namespace
