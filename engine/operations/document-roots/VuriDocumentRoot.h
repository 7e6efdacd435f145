#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/operations/files/VuriFile.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::driver {

// One document root of the accepting side: a named directory granting some
// of the four access kinds. The file base is the directory as given; the
// path compared with checked paths is its normalized form, which home
// isolation may narrow to the user's home directory.
//
// A path is held by the root when its location lies in the root's location.
// Both are resolved through the file system first (VuriPathResolver), so a
// symbolic link or ".." that leads outside the root does not count as
// inside, and a file that does not exist yet is judged by its parent. Without
// the canonical flag the path as written (made absolute and lexically
// normalized) must lie in the root as well, as given or where it lies. The root's own location is
// resolved at its first check and kept for the object's life (a session's):
// a link or rename on the way to it made later, by the peer or anyone
// else, does not move the root, and what lies outside its first location
// stays outside.
class VuriDocumentRoot : public VuriFile, public _zyr::ipc::ZyrInterProcessSharedData {
public:
    enum DOC_ACC_TYPE : uint8_t {
        DOC_ACC_READ_ = 1,
        DOC_ACC_WRITE_ = 2,
        DOC_ACC_OVERWRITE_ = 3,
        DOC_ACC_DELETE_ = 4,
    };
    // Written by a refused check only; callers start it at DOC_RJT_NONE_.
    enum DOC_RJT_REASON : uint8_t {
        DOC_RJT_NONE_ = 0,
        // FILE_OUT_OF_DOC_ROOT for the peer.
        DOC_RJT_OUT_OF_ROOTS_ = 1,
        // FILE_ACCESS_DENIED for the peer.
        DOC_RJT_ACCESS_DENIED_ = 2,
    };

    // The resolved location of a file as its caller can tell it without
    // the resolver's walk (VuriPathResolver's answer for it), or empty
    // where it cannot: the resolver then answers.
    using ResolvedByCaller = std::function<std::string()>;

    // Where a checked file lies: as written and as resolved.
    struct CheckedPath {
        std::string logical;
        std::string resolved;
        bool canonical = false;
    };

    // A new heap root owned by the caller; a relative path throws
    // SefoIllegalArgumentException.
    static VuriDocumentRoot* createInstance(const std::string& name, const std::string& path, bool homeIsolation);

    VuriDocumentRoot(const std::string& name, const std::string& path, bool homeIsolation);
    VuriDocumentRoot(const VuriDocumentRoot& other);
    VuriDocumentRoot& operator=(const VuriDocumentRoot&) = delete;
    ~VuriDocumentRoot() override;

    VuriDocumentRoot* createClone() const override;

    // Both refuse with ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    virtual bool equalsAsPermission(const VuriDocumentRoot& other) const;
    virtual void setAccessPermission(bool canRead, bool canWrite, bool canOverwrite, bool canDelete);
    // Narrows the root to the home directory when it is isolated and holds
    // the home (compared lexically); otherwise leaves it as it is.
    virtual void setupHomeIsolation(const std::string& homeDirectory);
    // True when the root holds the file and grants the kind. A file outside
    // sets reason to 1 unless it is 2 already; a refused kind sets it to 2.
    // A path that cannot be resolved throws VuriException (reason left as it
    // was); a kind outside 1 to 4 throws SefoIllegalArgumentException.
    virtual bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical);
    // True when the root holds the file, whatever it grants.
    virtual bool acquire(const _zyr::_rt::ZyrFile& file, DOC_RJT_REASON& reason, bool canonical);

    const std::string& getEntryName() const { return _name; }
    const std::string& getRootPath() const { return _path; }
    bool isHomeIsolation() const { return _homeIsolation; }
    bool grants(DOC_ACC_TYPE kind) const;
    std::string toString() const;

    // Where the file lies, for one or more checks against roots.
    static CheckedPath _checkedPathOf(const _zyr::_rt::ZyrFile& file, bool canonical);
    // The same with the resolved location found by the caller, by the
    // kernel's name of a directory held open and the file's name in it
    // where the file is no link: the answer VuriPathResolver gives then.
    static CheckedPath _checkedPathOf(const _zyr::_rt::ZyrFile& file, bool canonical, std::string resolved);
    // The checks on a path made by _checkedPathOf.
    bool _includedIn(const CheckedPath& path) const;
    // Whether the path as written (normalized, not resolved) lies beneath
    // the root, named by its own path or by where that leads.
    bool _writtenWithin(const std::string& logical) const;
    // The root's location, resolved at the first call.
    std::string _resolvedRoot() const;
    bool _acquire(const CheckedPath& path, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason) const;
    // The containment test on two normalized paths.
    static bool _includedInAsNormalizedPath(const std::string& rootPath, const std::string& path);
    // Throws SefoIllegalArgumentException for a kind outside 1 to 4.
    static void _checkKind(DOC_ACC_TYPE kind);

private:
    std::string _name;
    std::string _path;
    bool _homeIsolation = false;
    bool _canRead = false;
    bool _canWrite = false;
    bool _canOverwrite = false;
    bool _canDelete = false;
    // The root's location as first resolved; empty until then.
    mutable std::mutex _resolvedLock;
    mutable std::string _resolved;
};

}  // namespace _zyr::driver
