/*
 * Finds temporary files by the shape of their names and removes those belonging to one destination
 * file. removeBeside opens the file's directory, has list read it on the first request for that
 * parent path, and groups the names by the file that standsFor derives. Later requests for the
 * same parent are answered from that shared map. The names are taken out under the lock, while the
 * removals run after it is released.
 */
#include "engine/transfer/responder/destination/ZyrdtrEarlierTemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/writer/ZyrdtrTemporaryName.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::transfer::responder {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrEarlierTemporaryFiles";

// The name a temporary file beside a destination stands for: "." and the
// name, "." and six characters; empty for any other name.
std::string standsFor(const std::string& name) {
    constexpr size_t RANDOM = 6;
    // The length test comes first because the index is unsigned and would wrap on a short name;
    // nine characters is the least, as in ".a.XXXXXX".
    if (name.size() < RANDOM + 3 || name.front() != '.' || name[name.size() - RANDOM - 1] != '.') return {};
    // For ".log.a1B2c3", 11 characters long, this takes 11 - 8 = 3 characters from index 1, giving
    // "log".
    std::string file = name.substr(1, name.size() - RANDOM - 2);
    return ZyrdtrTemporaryName::beside(file).matches(name) ? file : std::string();
}

}  // namespace

std::vector<std::pair<std::string, uint64_t>> ZyrdtrEarlierTemporaryFiles::list(
    const ZyrdtrBeneathDirectory& directory, const std::function<bool(const std::string&)>& wanted) {
    std::vector<std::pair<std::string, uint64_t>> found;
    const int fd = directory.openFile(".", O_RDONLY | O_DIRECTORY, 0);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (listing == nullptr) {
        // Only a successful fdopendir takes over the descriptor, which closedir then closes; after
        // a failure it is still ours to close.
        if (fd >= 0) ::close(fd);
        return found;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat st {};
        // The name is tested first, so that only matching entries cost a look at their status.
        if (wanted(name) && directory.lookAt(name, st) && S_ISREG(st.st_mode))
            found.emplace_back(name, static_cast<uint64_t>(st.st_size));
    }
    ::closedir(listing);
    return found;
}

void ZyrdtrEarlierTemporaryFiles::removeBeside(const ZyrdtrDestination& destination, const std::string& path) {
    const std::string parent = ZyrdtrBeneathDirectory::parentOf(path);
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory;
    try {
        directory = destination.openHeldDirectory(parent);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_earlier_temp_files no directory: %s", e.getMessages().c_str());
        return;
    }
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> guard(_lock);
        auto listed = _found.find(parent);
        if (listed == _found.end()) {
            // The entry is added before listing, so a directory that cannot be listed stays
            // recorded as empty and is not tried again.
            listed = _found.emplace(parent, std::unordered_map<std::string, std::vector<std::string>>()).first;
            for (const auto& [name, size] :
                 list(*directory, [](const std::string& n) { return !standsFor(n).empty(); }))
                listed->second[standsFor(name)].push_back(name);
        }
        const auto own = listed->second.find(ZyrdtrBeneathDirectory::nameOf(path));
        if (own == listed->second.end()) return;
        names = std::move(own->second);
        // Each name is handed out once: a second call for the same path finds nothing, even if a
        // removal failed or was skipped.
        listed->second.erase(own);
    }
    for (const std::string& name : names) {
        // A name a transfer of this process is writing stays.
        int error = 0;
        const bool tried = ZyrdtrLiveTemporaryFiles::unlessHeld(directory->descriptor(), name, [&] {
            // errno is saved at once, before a later call can overwrite it.
            if (directory->remove(name) != 0) error = errno;
        });
        if (!tried) continue;
        if (error != 0 && error != ENOENT) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing an earlier run's temporary file was failed (%s).",
                         ZyrdtSafeName::escape(directory->pathOf(name)).c_str());
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_earlier_temp_file %s",
                          ZyrdtSafeName::escape(directory->pathOf(name)).c_str());
        }
    }
}

}  // namespace _zyr::driver::transfer::responder
