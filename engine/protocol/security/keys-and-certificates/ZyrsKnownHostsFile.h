#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/runtime/ZyrFile.h"

namespace _zyr::security {

class ZyrsKnownHost;

// Reads the entries of a known-hosts file one at a time, and rewrites a
// file with one host's entry added or replaced.
class ZyrsKnownHostsFile : public _zyr::_rt::ZyrFile {
public:
    static constexpr size_t LINE_BUFFER_SIZE = 8192;

    // Opens the file for reading; owned by the caller. A file that cannot be
    // opened throws SefoFileNotFoundException.
    static ZyrsKnownHostsFile* createInstance(const std::string& path);

    // Rewrites the file so that it holds the entry last and no other entry
    // for its host name (letter case ignored). The new content goes to a
    // fresh temporary file in the same folder (created exclusively, mode
    // 0600), is flushed to disk and renamed over the old file; on any
    // failure the old file stays as it was and the temporary file is
    // removed. Failures throw SefoIOException.
    static void save(const std::string& path, const ZyrsKnownHost& entry);

    ~ZyrsKnownHostsFile() override;

    ZyrFile* createClone() const override;

    // Reads ahead to the next entry, skipping blank lines; a malformed line
    // or a read error throws SefoIOException.
    virtual bool hasNextHost();
    // The entry read ahead, owned by the caller; null at the end.
    virtual ZyrsKnownHost* createNextHost();

private:
    explicit ZyrsKnownHostsFile(const std::string& path);

    FILE* _file = nullptr;
    char _buffer[LINE_BUFFER_SIZE] = {};
    std::unique_ptr<ZyrsKnownHost> _next;
};

}  // namespace _zyr::security
