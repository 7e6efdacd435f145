#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/transfer/responder/destination/ZyrdtrDirectory.h"

namespace _zyr::driver::transfer::responder {

// The offered directories by their destination path (normalised, without a
// trailing separator). The first entry for a path stays; the map owns what
// it holds. Each operation is locked on its own.
class ZyrdtrDirectoryMap {
public:
    ZyrdtrDirectoryMap() = default;
    ~ZyrdtrDirectoryMap();
    ZyrdtrDirectoryMap(const ZyrdtrDirectoryMap&) = delete;
    ZyrdtrDirectoryMap& operator=(const ZyrdtrDirectoryMap&) = delete;

    // Takes the entry; a later one for a path already held is dropped,
    // unless it brings the sender's attributes where the held one has none
    // (the placeholder of a destination this transfer makes). Null throws
    // SefoNullPointerException.
    void put(ZyrdtrDirectory* entry);
    // The entry of the path, handed to the caller and removed; null when
    // there is none.
    std::unique_ptr<ZyrdtrDirectory> take(const std::string& path);
    size_t size() const;

    static std::string keyOf(const std::string& path);

private:
    mutable std::mutex _lock;
    std::map<std::string, std::unique_ptr<ZyrdtrDirectory>> _entries;
};

}  // namespace _zyr::driver::transfer::responder
