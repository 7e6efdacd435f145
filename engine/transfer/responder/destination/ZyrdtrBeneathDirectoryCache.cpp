#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"

#include <cerrno>
#include <string>
#include <utility>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrBeneathDirectoryCache::ZyrdtrBeneathDirectoryCache(std::shared_ptr<const ZyrdtrBeneathDirectory> root)
    : _root(std::move(root)), _generation(ZyrdtrBeneathDirectory::treeGeneration()) {}

ZyrdtrBeneathDirectoryCache::~ZyrdtrBeneathDirectoryCache() = default;

// The generation is read before the directory is opened: a change of the
// tree while it is opened leaves the entry older than the tree, to be
// dropped at the next look.
template <class Opening>
std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectoryCache::_held(const std::string& path,
                                                                                 Opening opening) {
    const std::string key = ZyrdtrBeneathDirectory::trimmed(path);
    const uint64_t generation = ZyrdtrBeneathDirectory::treeGeneration();
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (generation != _generation) {
            _directories.clear();
            _generation = generation;
        }
        const auto found = _directories.find(key);
        if (found != _directories.end()) return found->second;
    }
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory = opening(key);
    if (!directory) return nullptr;
    std::lock_guard<std::mutex> guard(_lock);
    if (generation == _generation) {
        if (_directories.size() >= CAPACITY) _directories.clear();
        _directories.emplace(key, directory);
    }
    return directory;
}

std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectoryCache::open(const std::string& path) {
    return _held(path, [this](const std::string& p) -> std::shared_ptr<const ZyrdtrBeneathDirectory> {
        if (p == _root->getPath()) return _root;
        return _root->openBelow(p);
    });
}

std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectoryCache::tryOpen(const std::string& path) {
    return _held(path, [this](const std::string& p) -> std::shared_ptr<const ZyrdtrBeneathDirectory> {
        if (p == _root->getPath()) return _root;
        return _root->tryOpenBelow(p);
    });
}

bool ZyrdtrBeneathDirectoryCache::lookAt(const std::string& path, struct stat& st) {
    const std::string name = ZyrdtrBeneathDirectory::nameOf(path);
    if (!ZyrdtrBeneathDirectory::isPlainName(name)) {
        errno = EINVAL;
        return false;
    }
    const std::shared_ptr<const ZyrdtrBeneathDirectory> directory = tryOpen(ZyrdtrBeneathDirectory::parentOf(path));
    return directory && directory->lookAt(name, st);
}

}  // namespace _zyr::driver::transfer::responder
