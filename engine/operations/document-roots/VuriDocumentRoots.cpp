/*
 * Checks files against an ordered list of document roots and opens them beneath the root that
 * holds them. A check places the file once through _placeOf, then asks the roots in turn until one
 * both holds it and grants the kind. The order of the list matters for pairs and for opening,
 * where the first root that holds a file is the one that counts. An empty list allows everything,
 * so the public checks and openBeneath handle that case before they search the roots.
 */
#include "engine/operations/document-roots/VuriDocumentRoots.h"

#include <cerrno>
#include <new>
#include <optional>
#include <utility>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriBeneathOpener.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver {

using _zyr::_rt::ZyrFile;

namespace {
constexpr const char* kClazz = "_zyr::driver::VuriDocumentRoots";
}

// Each root is cloned, so narrowing or changing a root in one list does not affect the other.
VuriDocumentRoots::VuriDocumentRoots(const VuriDocumentRoots& other) : ZyrInterProcessSharedData(other) {
    for (const auto& root : other._roots) {
        addDocumentRoot(*root);
    }
}

VuriDocumentRoots& VuriDocumentRoots::operator=(const VuriDocumentRoots& other) {
    // Without this test, assigning a list to itself would clear the very roots it is about to
    // clone.
    if (this != &other) {
        _roots.clear();
        for (const auto& root : other._roots) {
            addDocumentRoot(*root);
        }
    }
    return *this;
}

VuriDocumentRoots::~VuriDocumentRoots() = default;

void VuriDocumentRoots::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void VuriDocumentRoots::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void VuriDocumentRoots::addDocumentRoot(const VuriDocumentRoot& root) {
    // The unique_ptr owns the clone before the vector grows, so a failed push_back frees it.
    std::unique_ptr<VuriDocumentRoot> clone(root.createClone());
    try {
        _roots.push_back(std::move(clone));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void VuriDocumentRoots::setupHomeIsolation(const std::string& homeDirectory) {
    for (auto& root : _roots) {
        root->setupHomeIsolation(homeDirectory);
    }
}

bool VuriDocumentRoots::acquire(const ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical) {
    // Runs before the test for an empty list, so an invalid kind throws even when there are no
    // roots.
    VuriDocumentRoot::_checkKind(kind);
    if (_roots.empty()) {
        return true;
    }
    const std::optional<VuriDocumentRoot::CheckedPath> path = _placeOf(file, canonical);
    return path ? _acquire(*path, kind, reason) : _refuseOutside(reason);
}

bool VuriDocumentRoots::acquire(const ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical,
                                std::optional<VuriDocumentRoot::CheckedPath>& held,
                                const VuriDocumentRoot::ResolvedByCaller& resolved) {
    VuriDocumentRoot::_checkKind(kind);
    if (_roots.empty()) {
        return true;
    }
    if (!held) {
        // The callback is optional, and calling an empty std::function would throw. An empty
        // answer from it means that the resolver has to be asked.
        std::string location = resolved ? resolved() : std::string();
        if (location.empty()) {
            held = _placeOf(file, canonical);
            // Nothing is kept for a file placed outside, so a later call with the same held looks
            // again.
            if (!held) return _refuseOutside(reason);
        } else {
            held = VuriDocumentRoot::_checkedPathOf(file, canonical, std::move(location));
        }
    }
    return _acquire(*held, kind, reason);
}

bool VuriDocumentRoots::acquire(const ZyrFile& first, std::initializer_list<DOC_ACC_TYPE> firstKinds,
                                const ZyrFile& second, std::initializer_list<DOC_ACC_TYPE> secondKinds,
                                DOC_RJT_REASON& reason, bool canonical) {
    for (DOC_ACC_TYPE kind : firstKinds) {
        VuriDocumentRoot::_checkKind(kind);
    }
    for (DOC_ACC_TYPE kind : secondKinds) {
        VuriDocumentRoot::_checkKind(kind);
    }
    if (_roots.empty()) {
        return true;
    }
    // Both files are placed before any kind is tested, so a path that fails to resolve within the
    // roots throws whatever the permissions are.
    const std::optional<VuriDocumentRoot::CheckedPath> firstPlace = _placeOf(first, canonical);
    const std::optional<VuriDocumentRoot::CheckedPath> secondPlace = _placeOf(second, canonical);
    if (!firstPlace || !secondPlace) return _refuseOutside(reason);
    const VuriDocumentRoot::CheckedPath& firstPath = *firstPlace;
    const VuriDocumentRoot::CheckedPath& secondPath = *secondPlace;
    for (DOC_ACC_TYPE kind : firstKinds) {
        if (!_acquire(firstPath, kind, reason)) {
            return false;
        }
    }
    for (DOC_ACC_TYPE kind : secondKinds) {
        if (!_acquire(secondPath, kind, reason)) {
            return false;
        }
    }
    // Takes the first root holding each file, which need not be the one that granted the kinds:
    // with /srv listed before /srv/up, a file in /srv/up is judged here by the rights of /srv.
    const VuriDocumentRoot* firstRoot = _firstHolding(firstPath);
    const VuriDocumentRoot* secondRoot = _firstHolding(secondPath);
    // The loops above already refuse a file outside every root, except when its list of kinds is
    // empty; this catches that case.
    if (firstRoot == nullptr || secondRoot == nullptr) {
        reason = VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
        return false;
    }
    // If one root grants read and delete and the other read and write, a move needing delete on
    // the first and write on the second passes both loops but is refused here with reason 2.
    if (!firstRoot->equalsAsPermission(*secondRoot)) {
        reason = VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_;
        return false;
    }
    return true;
}

bool VuriDocumentRoots::_acquire(const VuriDocumentRoot::CheckedPath& path, DOC_ACC_TYPE kind,
                                 DOC_RJT_REASON& reason) const {
    // A local copy collects the refusals, so that the caller's reason stays untouched when one
    // root refuses and a later one grants.
    DOC_RJT_REASON found = reason;
    for (const auto& root : _roots) {
        if (root->_acquire(path, kind, found)) {
            return true;
        }
    }
    // One root that holds the file but refuses it makes the result 2, whether the other roots come
    // before or after it.
    reason = found == VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_ ? VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_
                                                               : VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
    return false;
}

std::optional<VuriDocumentRoot::CheckedPath> VuriDocumentRoots::_placeOf(const ZyrFile& file, bool canonical) const {
    try {
        return VuriDocumentRoot::_checkedPathOf(file, canonical);
    } catch (const VuriException&) {
        // Only the written form is asked here, not where it leads: beneath
        // a root given through a link the written path never lies within
        // the root's resolved place, and a file missing there was refused
        // as outside. Where the resolvable part lies is _failsWithinRoots'.
        const std::string written = VuriDocumentRoot::_checkedPathOf(file, false, std::string()).logical;
        bool within = false;
        for (const auto& root : _roots) within = within || root->_writtenWithin(written);
        // Rethrows the resolver's failure with its reason. For root /srv and a plain file /srv/a,
        // the path /srv/a/b fails, but /srv/a resolves inside, so the caller learns the cause. If
        // /srv/l links to /etc, the path /srv/l/hosts/x reaches /etc/hosts and is reported as
        // outside.
        if (within && _failsWithinRoots(file.getAbsolutePath())) throw;
        return std::nullopt;
    }
}

// Whether the deepest part of path that can be resolved lies within a root:
// the cause of a failure there (a file on the way, a ".." after a level that
// is not there) is the roots' own to tell. Behind a link leading outside it
// would tell what is there, so such a path is refused as outside alike.
bool VuriDocumentRoots::_failsWithinRoots(std::string path) const {
    // Drops one component a pass: /srv/a/b is tried as /srv/a, then as /srv. The loop ends before
    // the root directory itself, so a path of which no part resolves gives false.
    for (size_t cut = path.rfind('/'); cut != std::string::npos && cut > 0; cut = path.rfind('/')) {
        path.resize(cut);
        std::string reached;
        try {
            reached = VuriPathResolver::resolve(path);
        } catch (const sefo::_rt::SefoException&) {
            continue;
        }
        VuriDocumentRoot::CheckedPath place;
        // Makes _includedIn compare the resolved location alone, as the written form is left empty
        // here.
        place.canonical = true;
        place.resolved = std::move(reached);
        return _firstHolding(place) != nullptr;
    }
    return false;
}

bool VuriDocumentRoots::_refuseOutside(DOC_RJT_REASON& reason) {
    if (reason != VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_) reason = VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_;
    return false;
}

const VuriDocumentRoot* VuriDocumentRoots::_firstHolding(const VuriDocumentRoot::CheckedPath& path) const {
    for (const auto& root : _roots) {
        if (root->_includedIn(path)) {
            return root.get();
        }
    }
    return nullptr;
}

// The result is empty both when there are no roots and when none grants the kind; size() tells the
// two apart.
std::vector<std::string> VuriDocumentRoots::placesGranting(DOC_ACC_TYPE kind) const {
    std::vector<std::string> places;
    for (const auto& root : _roots) {
        if (!root->grants(kind)) continue;
        // A root that fails to resolve is logged and skipped, so that the others are still listed.
        try {
            places.push_back(root->_resolvedRoot());
        } catch (const sefo::_rt::SefoException& e) {
            _SEFOLogInfo(kClazz, 0, __LINE__, "%s", e.getMessages().c_str());
        }
    }
    return places;
}

int VuriDocumentRoots::openBeneath(const ZyrFile& file, int flags, mode_t mode, bool canonical) const {
    std::string rootPath;
    return openBeneath(file, flags, mode, canonical, rootPath);
}

int VuriDocumentRoots::openBeneath(const ZyrFile& file, int flags, mode_t mode, bool canonical,
                                   std::string& rootPath) const {
    // Set before anything can throw, so after a failure the caller finds "/" here and not an old
    // value.
    rootPath = "/";
    if (_roots.empty()) {
        return VuriBeneathOpener::open("/", VuriDocumentRoot::_checkedPathOf(file, canonical).resolved, flags, mode);
    }
    const std::optional<VuriDocumentRoot::CheckedPath> path = _placeOf(file, canonical);
    // Tests only that a root holds the file, not what it grants, so acquire has to come first and
    // with the same canonical flag. A file without a place gives a null root, which is why path
    // can be dereferenced once the check below has passed.
    const VuriDocumentRoot* root = path ? _firstHolding(*path) : nullptr;
    if (root == nullptr) {
        throw sefo::io::SefoIOException("_zyr::driver::VuriDocumentRoots", __LINE__,
                                        "The file lies outside every document root.", EXDEV);
    }
    try {
        rootPath = VuriPathResolver::resolve(root->getRootPath());
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::io::SefoIOException("_zyr::driver::VuriDocumentRoots", __LINE__, &e);
    }
    return VuriBeneathOpener::open(rootPath, path->resolved, flags, mode);
}

}  // namespace _zyr::driver
