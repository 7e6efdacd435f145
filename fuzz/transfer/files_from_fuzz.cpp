// Reads outside bytes as a files-from list (bit 0 of the first byte asks for
// NUL-separated entries). A bad list ends in the reader's I/O error; nothing
// crashes, and every entry handed out is non-empty, within the entry bound
// and free of its separators.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/transfer/session/VuriTransferFilesFromFile.h"
#include "fuzz/ZyrsFuzzFile.h"
#include "sefo/io/SefoIOException.h"

using _zyr::driver::transfer::session::VuriTransferFilesFromFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool nul = (data[0] & 1) != 0;
    const zyrfuzz::MemoryFile file(data + 1, size - 1);
    std::unique_ptr<VuriTransferFilesFromFile> list(VuriTransferFilesFromFile::createInstance(file.path(), nul));
    const char* separators = nul ? "" : "\n\r";
    size_t count = 0;
    try {
        while (list->hasNextPath()) {
            if (!list->hasNextPath()) __builtin_trap();
            const std::string path = list->getNextPath();
            if (path.empty() || path.size() > VuriTransferFilesFromFile::MAXIMUM_ENTRY_LENGTH_) __builtin_trap();
            if (path.find('\0') != std::string::npos || path.find_first_of(separators) != std::string::npos) {
                __builtin_trap();
            }
            if (++count > size) __builtin_trap();
        }
    } catch (const sefo::io::SefoIOException&) {
        // The error stays: nothing further is handed out.
        try {
            list->hasNextPath();
            __builtin_trap();
        } catch (const sefo::io::SefoIOException&) {}
    }
    return 0;
}
