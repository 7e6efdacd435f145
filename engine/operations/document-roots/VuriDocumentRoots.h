#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::driver {

// The ordered document roots of a session, which decide whether a path may
// be accessed in a given way. No roots: every access is allowed. The list
// owns clones of the roots added to it.
class VuriDocumentRoots : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    using DOC_ACC_TYPE = VuriDocumentRoot::DOC_ACC_TYPE;
    using DOC_RJT_REASON = VuriDocumentRoot::DOC_RJT_REASON;

    VuriDocumentRoots() = default;
    VuriDocumentRoots(const VuriDocumentRoots& other);
    VuriDocumentRoots& operator=(const VuriDocumentRoots& other);
    ~VuriDocumentRoots() override;

    // Both refuse with ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // Appends a clone; the caller keeps its root.
    virtual void addDocumentRoot(const VuriDocumentRoot& root);
    virtual void setupHomeIsolation(const std::string& homeDirectory);
    // True when some root holds the file and grants the kind; a root that
    // holds it but refuses does not end the search. Refused: reason 2 when
    // some root held the file (or it was 2 already), else 1.
    virtual bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical);
    // The same check with where the file lies kept in held: found on the
    // first call and taken from there on, for further checks of the same
    // file with the same canonical flag while nothing beneath the roots
    // changed (the caller empties it otherwise). resolved, when set, is
    // asked first where the file lies.
    bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical,
                 std::optional<VuriDocumentRoot::CheckedPath>& held,
                 const VuriDocumentRoot::ResolvedByCaller& resolved = {});
    // The check of a pair (rename, move, link from first to second): each
    // file must pass the check above for every kind its side needs, and the
    // first roots holding the two must grant the same permissions, so that
    // nothing moves between roots of different rights. Refused: reason 1 when
    // a file lies outside every root, 2 otherwise.
    virtual bool acquire(const _zyr::_rt::ZyrFile& first, std::initializer_list<DOC_ACC_TYPE> firstKinds,
                         const _zyr::_rt::ZyrFile& second, std::initializer_list<DOC_ACC_TYPE> secondKinds,
                         DOC_RJT_REASON& reason, bool canonical);

    // Opens a file that the checks above granted, beneath the first root
    // holding it (from "/" when there are no roots), so that a link swapped
    // in after the check cannot lead outside it. Returns a descriptor owned
    // by the caller; a file outside every root or a failed open throws
    // SefoIOException with the error number (EXDEV when outside).
    virtual int openBeneath(const _zyr::_rt::ZyrFile& file, int flags, mode_t mode, bool canonical) const;
    // As openBeneath, rootPath receiving the resolved path of the root it
    // was opened beneath ("/" without roots).
    int openBeneath(const _zyr::_rt::ZyrFile& file, int flags, mode_t mode, bool canonical,
                    std::string& rootPath) const;

    // Where the roots that grant kind lie, resolved as their checks resolve
    // them, for confining a program that looks paths up itself; a root that
    // cannot be resolved is left out.
    std::vector<std::string> placesGranting(DOC_ACC_TYPE kind) const;

    size_t size() const { return _roots.size(); }

private:
    bool _acquire(const VuriDocumentRoot::CheckedPath& path, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason) const;
    const VuriDocumentRoot* _firstHolding(const VuriDocumentRoot::CheckedPath& path) const;
    // Where file lies, as VuriDocumentRoot::_checkedPathOf finds it. A path
    // it cannot resolve (a file on the way, a folder the user may not enter,
    // a ".." past a missing level) that no root holds as written lies
    // outside: none, so that its refusal tells nothing of what is there,
    // where the resolver's reason told whether it was a file, a folder or
    // nothing. One a root holds, written and up to where it fails, keeps
    // that reason (thrown).
    std::optional<VuriDocumentRoot::CheckedPath> _placeOf(const _zyr::_rt::ZyrFile& file, bool canonical) const;
    bool _failsWithinRoots(std::string path) const;
    // The refusal of a file outside every root: false, with reason 1 unless
    // it is 2 already.
    static bool _refuseOutside(DOC_RJT_REASON& reason);

    std::vector<std::unique_ptr<VuriDocumentRoot>> _roots;
};

}  // namespace _zyr::driver
