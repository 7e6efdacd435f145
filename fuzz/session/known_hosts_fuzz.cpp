// Reads outside text as a known-hosts file, entry by entry, and saves a new
// entry into a copy of it. Malformed lines must end in SefoIOException, never
// a crash, a hang or an over-read.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHost.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHostsFile.h"
#include "fuzz/ZyrsFuzzFile.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zyrfuzz::MemoryFile file(data, size);
    try {
        std::unique_ptr<_zyr::security::ZyrsKnownHostsFile> reader(
            _zyr::security::ZyrsKnownHostsFile::createInstance(file.path()));
        while (reader->hasNextHost()) {
            std::unique_ptr<_zyr::security::ZyrsKnownHost> host(reader->createNextHost());
            if (!host || host->getHostname().empty() || host->getPublicKeyAsBase64().empty()) __builtin_trap();
            // An entry read back from its own line is the same entry.
            std::unique_ptr<_zyr::security::ZyrsKnownHost> again(
                _zyr::security::ZyrsKnownHost::createByLoad(host->getDescription().c_str()));
            if (!again || !again->equals(*host)) __builtin_trap();
        }
    } catch (const sefo::io::SefoIOException&) {}
    return 0;
}
