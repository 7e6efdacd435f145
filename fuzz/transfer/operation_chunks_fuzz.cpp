// Runs outside bytes as the operation chunks a hostile peer sends into the
// receiving side's writer: directories entered, left and made, symbolic
// links with any target, special files and regular files, under any names
// the peer's path check lets through, in a scratch destination that has a
// sibling directory beside it. Whatever the stream, nothing may be made or
// changed outside the destination: the run aborts when the sibling changed.
// Device files are never switched on here: a fuzzer run as root would make
// real ones.
//
// Input: one option byte (bit 0 rsync-compatible, bit 1 leave out empty
// directories, bit 2 safe links, bit 3 special files, bit 4 file filter
// handler), then records: kind (low 3 bits: 0 directory, 1 enter, 2 exit,
// 3 link, 4 special file, 5 regular file), mode (16-bit LE), a name and a
// link target (each a length byte and its bytes), and for a regular file a
// length byte and the data.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/tests/ReceivingWritePath.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTemporaryFolder.h"
#include "sefo/rt/SefoException.h"

namespace {

using Reader = zyrfuzz::InputReader;

enum Kind : uint8_t { DIRECTORY, ENTER, EXIT, LINK, SPECIAL, FILE };

void run(Reader& in, const std::string& root) {
    const uint8_t options = static_cast<uint8_t>(in.le(1));
    transfertest::ReceivingWritePath path;
    path.v.getDestination = root;
    path.v.isSyncEx = path.v.isSyncExRsyncCompatible = (options & 1) != 0;
    path.v.isNoCopyEmptyDirectory = (options & 2) != 0;
    path.v.isSyncExSafeLinks = (options & 4) != 0;
    path.v.isSyncExSpecials = (options & 8) != 0;
    path.v.isUseFileFilterHandler = (options & 16) != 0;
    path.wire();
    auto& manager = path.manager;
    uint32_t sequence = 0;
    while (in.has(4)) {
        const uint8_t kind = static_cast<uint8_t>(in.le(1) & 7);
        const auto mode = static_cast<uint16_t>(in.le(2));
        const std::string name = in.bytes(in.le(1));
        const std::string target = in.bytes(in.le(1));
        const std::string data = kind == FILE ? in.bytes(in.le(1)) : std::string();
        if (kind > FILE) continue;
        std::string destination;
        try {
            destination = manager.getDestination()->resolvePeerPath(name);
        } catch (const sefo::_rt::SefoException&) {
            continue;  // the file responder refuses such a name
        }
        ++sequence;
        _zyr::driver::transfer::responder::ZyrdtrDataChunk* chunk = nullptr;
        if (kind == FILE) {
            if (!path.accept(sequence, data.size(), name)) return;
            chunk = transfertest::receivedChunk(sequence, 0, data);
            chunk->setFin(data.size());
        } else {
            auto file = manager.ensureFile(name, sequence, 0, 0, kind == ENTER, kind == EXIT);
            if (!file) return;
            const bool special = kind == SPECIAL;
            file->setPath(destination, target, !special, mode, !special, 0, kind <= EXIT, kind == LINK, false, special,
                          "", manager.getDestination());
            manager.notifyFileAccepted(file.get());
            chunk = transfertest::receivedChunk(sequence, 0, "");
            chunk->setOperation();
        }
        path.receiver.notifyDataChunk(chunk, false);
        while (path.receiver.getDataChunkQueue().size() > 0) {
            if (path.writer.perform() >= 127) return;
        }
    }
}

std::string contentsOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string top = zyrfuzz::makeTemporaryFolder("zyr-operations");
    if (top.empty()) return 0;
    const std::string root = top + "/dest";
    const std::string outside = top + "/outside";
    ::mkdir(root.c_str(), 0755);
    ::mkdir(outside.c_str(), 0755);
    std::ofstream(outside + "/keep") << "kept";
    Reader in(data, size);
    try {
        run(in, root);
    } catch (const sefo::_rt::SefoException&) {
        // A broken stream (an exit out of order) ends the writer; what
        // matters is that nothing crashes, hangs or leaks.
    }
    std::error_code ignored;
    size_t entries = 0;
    for (auto it = std::filesystem::directory_iterator(outside, ignored); it != std::filesystem::directory_iterator();
         it.increment(ignored))
        ++entries;
    if (entries != 1 || contentsOf(outside + "/keep") != "kept") std::abort();
    // Links the peer made are taken away as links, never followed.
    std::filesystem::remove_all(top, ignored);
    return 0;
}
