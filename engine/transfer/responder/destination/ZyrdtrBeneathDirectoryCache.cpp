#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"

#include <cerrno>
#include <string>
#include <utility>

#include "engine/operations/files/VuriBeneathOpener.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

ZyrdtrBeneathDirectoryCache::ZyrdtrBeneathDirectoryCache(std::shared_ptr<const ZyrdtrBeneathDirectory> root)
    : _root(std::move(root)), _generation(ZyrdtrBeneathDirectory::directoryGeneration()) {}

ZyrdtrBeneathDirectoryCache::~ZyrdtrBeneathDirectoryCache() = default;

// The generation is read before the directory is opened: a change of the
// tree while it is opened leaves the entry older than the tree, to be
// dropped at the next look. A directory held is taken again only while no
// directory was moved or deleted at or above it beneath the root since it
// was opened there (the watch, by anyone): otherwise every directory held
// is opened afresh, beneath the root, which refuses a link at its place.
template <class Opening>
std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectoryCache::_held(const std::string& path,
                                                                                 Opening opening) {
    const std::string key = ZyrdtrBeneathDirectory::trimmed(path);
    const uint64_t generation = ZyrdtrBeneathDirectory::directoryGeneration();
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (generation != _generation) {
            _forget();
            _generation = generation;
        }
        if (_moves.moved()) _forget();
        const auto found = _directories.find(key);
        if (found != _directories.end()) return found->second;
    }
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory = opening(key);
    if (!directory || directory == _root) return directory;
    const std::string relative = VuriBeneathOpener::_relativeTo(_root->getPath(), key);
    std::lock_guard<std::mutex> guard(_lock);
    if (generation != _generation || relative.empty()) return directory;
    if (_directories.size() >= CAPACITY) _forget();
    // Held only where the way from the root, watched from now on, still
    // leads to it.
    if (_moves.watch(_root->descriptor(), relative, directory->descriptor())) _directories.emplace(key, directory);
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

void ZyrdtrBeneathDirectoryCache::_forget() {
    _directories.clear();
    _moves.forget();
}

void ZyrdtrBeneathDirectoryCache::letWatchesGo() {
    std::lock_guard<std::mutex> guard(_lock);
    _directories.clear();
    _moves.close();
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
