// The receiving side's file writer writing 1 GiB in 1 MiB chunks to a file
// in the temporary folder, and its whole chunk path (the data-chunk
// receiver's queue, the file look-up, the writer's checks and answers, the
// file's notifications, commit), beside a plain write(2) loop of the same
// chunks to the same kind of file in the same run. On a shared disk the write-back
// of earlier runs dominates the times; --benchmark_enable_random_interleaving
// spreads it over both, and TMPDIR=/dev/shm takes the disk out.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"
#include "sefo/io/SefoFile.h"
#include "engine/transfer/responder/tests/ReceivingWritePath.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::driver::transfer::responder::ZyrdtrDestination;
using _zyr::driver::transfer::responder::ZyrdtrFileWriter;
using _zyr::driver::transfer::responder::ZyrdtrFileWriterSettings;

constexpr size_t FILE_BYTES = size_t{1} << 30;
constexpr size_t CHUNK = size_t{1} << 20;

const std::vector<char>& chunk() {
    static const std::vector<char> block = [] {
        std::vector<char> b(CHUNK);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 131 + (i >> 9));
        return b;
    }();
    return block;
}

void BM_FileWriter_1GiB(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::unique_ptr<ZyrdtrDestination> destination(ZyrdtrDestination::createInstance(dir.path()));
    const sefo::io::SefoFile file(dir.file("written"));
    for (auto _ : state) {
        ZyrdtrFileWriter writer(file, nullptr, ZyrdtrFileWriterSettings(), destination.get());
        for (size_t done = 0; done < FILE_BYTES; done += CHUNK) writer._write(chunk().data(), CHUNK, 0);
        writer._close(static_cast<int64_t>(FILE_BYTES));
        writer.onSavingCompleted();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}
BENCHMARK(BM_FileWriter_1GiB)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

// A chunk over the shared block, as the message layer would hand one over
// in a buffer of its own; the block outlives every chunk.
class BorrowedChunk : public _zyr::driver::transfer::responder::ZyrdtrDataChunk {
public:
    BorrowedChunk(uint32_t sequence, uint64_t offset) {
        setFileSequence(sequence);
        setSourceInfo(offset, CHUNK);
        _setData(reinterpret_cast<uint8_t*>(const_cast<char*>(chunk().data())), CHUNK, 0);
    }
};

void BM_DataChunkWriter_1GiB(benchmark::State& state) {
    zyrtest::TempDir dir;
    transfertest::ReceivingWritePath path;
    path.v.getDestination = dir.path();
    path.wire();
    uint32_t sequence = 0;
    for (auto _ : state) {
        ++sequence;
        if (!path.accept(sequence, FILE_BYTES, "written")) {
            state.SkipWithError("file map full");
            return;
        }
        for (size_t done = 0; done < FILE_BYTES; done += CHUNK) {
            auto* next = new BorrowedChunk(sequence, done);
            if (done + CHUNK == FILE_BYTES) next->setFin(FILE_BYTES);
            path.receiver.notifyDataChunk(next, false);
            path.writer.perform();
        }
        if (path.manager.queryFile(sequence)) state.SkipWithError("file not completed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}
BENCHMARK(BM_DataChunkWriter_1GiB)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_RawWriteLoop_1GiB(benchmark::State& state) {
    zyrtest::TempDir dir;
    const std::string path = dir.file("written");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            state.SkipWithError("open failed");
            return;
        }
        for (size_t done = 0; done < FILE_BYTES; done += CHUNK)
            if (::write(fd, chunk().data(), CHUNK) != static_cast<ssize_t>(CHUNK)) state.SkipWithError("write failed");
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FILE_BYTES));
}
BENCHMARK(BM_RawWriteLoop_1GiB)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
