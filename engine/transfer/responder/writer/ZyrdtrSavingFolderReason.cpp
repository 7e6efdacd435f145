#include "engine/transfer/responder/writer/ZyrdtrSavingFolderReason.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/io/SefoFile.h"

namespace _zyr::driver::transfer::responder {

namespace {

using R = _zyr::proto::msg::ZyrpReasonCodes;

std::string resolved(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

uint16_t savingFolderReason(const std::string& root, const std::string& path) {
    const std::string top = resolved(root);
    // The folder's own name is looked at only where the folders above it
    // lie within root: behind a link leading out, what is there (a file, a
    // folder, nothing) is not the peer's to learn.
    for (std::string above = path; above.size() > root.size();) {
        const size_t cut = above.rfind('/');
        if (cut == std::string::npos || cut < root.size()) break;
        above.resize(cut);
        const std::string reached = resolved(above);
        if (reached.empty()) continue;
        if (top.empty() || !sefo::io::SefoFile::liesBeneath(reached, top)) return R::REASON_FILE_OUT_OF_DOC_ROOT;
        break;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? R::REASON_FILE_NOT_FOUND : 0;
    if (S_ISDIR(st.st_mode)) return 0;
    if (!S_ISLNK(st.st_mode)) return R::REASON_NOT_DIR;
    const std::string target = resolved(path);
    if (target.empty()) return errno == ENOENT ? R::REASON_FILE_NOT_FOUND : 0;
    const bool within = !top.empty() && sefo::io::SefoFile::liesBeneath(target, top);
    return within ? R::REASON_NOT_DIR : R::REASON_FILE_OUT_OF_DOC_ROOT;
}

}  // namespace _zyr::driver::transfer::responder
