/*
 * Keeps offered directories under a normalised key, so that a path with and without its trailing
 * separator meets the same entry. An entry that was put is handed out at most once, because take
 * removes it; both build the key before they take the lock.
 */
#include "engine/transfer/responder/destination/ZyrdtrDirectoryMap.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrDirectoryMap";
}

ZyrdtrDirectoryMap::~ZyrdtrDirectoryMap() = default;

std::string ZyrdtrDirectoryMap::keyOf(const std::string& path) {
    // The normalised form of "a/b/" is "a/b/.".
    std::string key = _zyr::_rt::ZyrFile(path).getNormalizedPath();
    // "a/b/." is cut to "a/b", the form the path has without its separator. The length check keeps
    // a bare "/." from being cut to an empty key.
    if (key.size() > 2 && key.compare(key.size() - 2, 2, "/.") == 0) key.resize(key.size() - 2);
    return ZyrdtrDirectory::normalize(key);
}

void ZyrdtrDirectoryMap::put(ZyrdtrDirectory* entry) {
    if (entry == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::unique_ptr<ZyrdtrDirectory> owned(entry);
    const std::string key = keyOf(owned->getPath());
    std::lock_guard<std::mutex> guard(_lock);
    allocateOrThrow(CLAZZ, __LINE__, [&] {
        const auto [held, added] = _entries.try_emplace(key, std::move(owned));
        // try_emplace leaves owned untouched when the key is already there, so the new entry can
        // still be moved in here; if it is not wanted, owned deletes it on return.
        if (!added && !held->second->hasFileAttributesToWrite()) held->second = std::move(owned);
    });
}

std::unique_ptr<ZyrdtrDirectory> ZyrdtrDirectoryMap::take(const std::string& path) {
    const std::string key = keyOf(path);
    std::lock_guard<std::mutex> guard(_lock);
    const auto found = _entries.find(key);
    if (found == _entries.end()) return nullptr;
    std::unique_ptr<ZyrdtrDirectory> entry = std::move(found->second);
    _entries.erase(found);
    return entry;
}

size_t ZyrdtrDirectoryMap::size() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _entries.size();
}

}  // namespace _zyr::driver::transfer::responder
