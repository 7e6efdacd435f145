// Runs outside bytes as the DATA CHUNK elements a hostile peer sends into
// the receiving side's write path: the data-chunk receiver and writer over
// a manager with three accepted files in a scratch destination. The peer
// chooses the sequences, offsets, sizes, chunk and file digests and FIN
// sizes; files may not grow beyond 1 MiB here, so a far offset fails its
// file instead of filling the disk.
//
// Input: one option byte (bit 0 SHA-256 digests, bit 1 halt on failure),
// then records: flags (bit 0 FIN, bit 1 operation, bit 2 carries a chunk
// digest, bit 3 that digest is the right one, bit 4 the FIN's file digest is
// the right one), sequence, offset (64-bit LE), length (16-bit LE), a FIN
// size (64-bit LE) when FIN, a digest length and its bytes when the chunk
// carries a wrong digest, then the data.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/tests/ReceivingWritePath.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTemporaryFolder.h"
#include "sefo/rt/SefoException.h"

namespace {

using _zyr::driver::transfer::responder::ZyrdtrDataChunk;

using Reader = zyrfuzz::InputReader;

std::string digestOf(const _zyr::util::ZyruHashWrapper* like, const std::string& bytes) {
    return like != nullptr ? transfertest::digestLike(*like, bytes) : std::string();
}

// The limit holds while an input runs, so that a far offset fails its file
// at 1 MiB instead of writing a sparse file that later steps would read
// through. Between inputs, and from the moment a sanitizer has found an
// error, the earlier limit is back: libFuzzer's log, its corpus and the
// report must not be cut at 1 MiB.
struct rlimit earlierLimit {};

void restoreLimit() {
    setrlimit(RLIMIT_FSIZE, &earlierLimit);
}

class InputLimit {
public:
    InputLimit() {
        static const bool ignored = [] {
            signal(SIGXFSZ, SIG_IGN);
            return getrlimit(RLIMIT_FSIZE, &earlierLimit) == 0;
        }();
        (void)ignored;
        struct rlimit limit = earlierLimit;
        limit.rlim_cur = earlierLimit.rlim_cur < kFileLimit ? earlierLimit.rlim_cur : kFileLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~InputLimit() { restoreLimit(); }
    InputLimit(const InputLimit&) = delete;
    InputLimit& operator=(const InputLimit&) = delete;

private:
    static constexpr rlim_t kFileLimit = 1 << 20;
};

void run(Reader& in, const std::string& root) {
    const uint8_t options = static_cast<uint8_t>(in.le(1));
    transfertest::ReceivingWritePath path;
    path.v.getDestination = root;
    path.v.isVerifyPayload = (options & 1) != 0;
    path.v.getFaultActionModeEnum = (options & 2) != 0 ? _zyr::driver::transfer::ZyrdtFailActionMode::HALT
                                                       : _zyr::driver::transfer::ZyrdtFailActionMode::SKIP;
    if ((options & 1) != 0) path.parts.session.setMessageDigset(7, 256);
    path.wire();
    const uint64_t sizes[] = {16, 0, 1000};
    for (uint32_t sequence = 1; sequence <= 3; ++sequence)
        path.accept(sequence, sizes[sequence - 1], std::string(1, static_cast<char>('a' + sequence - 1)));
    auto& manager = path.manager;
    auto& receiver = path.receiver;
    auto& writer = path.writer;
    uint8_t chunkAlgorithm = 0;
    uint8_t fileAlgorithm = 0;
    const std::unique_ptr<_zyr::util::ZyruHashWrapper> chunkDigest(manager.createDataChunkIntegrity(&chunkAlgorithm));
    const std::unique_ptr<_zyr::util::ZyruHashWrapper> fileDigest(manager.createFileIntegrity(&fileAlgorithm));

    std::string written;  // the bytes sent, for a right file digest
    while (in.has(12)) {
        const uint8_t flags = static_cast<uint8_t>(in.le(1));
        const auto sequence = static_cast<uint32_t>(in.le(1));
        const uint64_t offset = in.le(8);
        const auto length = static_cast<size_t>(in.le(2));
        const uint64_t finSize = (flags & 1) != 0 ? in.le(8) : 0;
        std::string digest = (flags & 4) != 0 && (flags & 8) == 0 ? in.bytes(in.le(1)) : std::string();
        const std::string data = in.bytes(length);
        if ((flags & 12) == 12) digest = digestOf(chunkDigest.get(), data);
        written += data;
        // Ours until the receiver takes it: a FIN's digest the chunk refuses
        // (longer than a digest can be) throws before that.
        std::unique_ptr<ZyrdtrDataChunk> chunk(
            transfertest::receivedChunk(sequence, offset, data, digest, chunkAlgorithm));
        if ((flags & 1) != 0) {
            chunk->setFin(finSize);
            const std::string whole = (flags & 16) != 0 ? digestOf(fileDigest.get(), written) : data;
            chunk->setFileHash(fileAlgorithm, reinterpret_cast<const uint8_t*>(whole.data()), whole.size());
        }
        if ((flags & 2) != 0) chunk->setOperation();
        try {
            receiver.notifyDataChunk(chunk.release(), false);
        } catch (const sefo::_rt::SefoException&) {
            return;
        }
        while (receiver.getDataChunkQueue().size() > 0) {
            if (transfertest::stepWriter(writer) >= 127) return;
        }
    }
    receiver.notifyFin();
    for (int steps = 0; steps < 1000 && transfertest::stepWriter(writer) < 127; ++steps) {}
}

}  // namespace

// AddressSanitizer calls this as soon as it has found an error, before its
// report.
extern "C" void __asan_on_error() {
    restoreLimit();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InputLimit limit;
    const std::string root = zyrfuzz::makeTemporaryFolder("zyr-chunks");
    if (root.empty()) return 0;
    Reader in(data, size);
    try {
        run(in, root);
    } catch (const sefo::_rt::SefoException&) {
        // A refusal of the peer's chunks ends the input; what matters is
        // that nothing crashes, hangs or leaks.
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
