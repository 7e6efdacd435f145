/*
 * Holds one document root's settings as plain fields that can be copied but not passed between
 * processes. The constructor takes no access rights, so setAccessPermission has to follow it
 * before the entry grants anything.
 */
#include "engine/operations/document-roots/ZyrnDocumentRootProperty.h"

#include <new>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* kClazz = "_zyr::node::ZyrnDocumentRootProperty";
}

ZyrnDocumentRootProperty::ZyrnDocumentRootProperty(const std::string& entryName, const std::string& path,
                                                   bool homeIsolation)
    : _entryName(entryName), _path(path), _homeIsolation(homeIsolation) {}

ZyrnDocumentRootProperty::~ZyrnDocumentRootProperty() = default;

// Throws without touching the filter, so a null one ends in the same exception.
void ZyrnDocumentRootProperty::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void ZyrnDocumentRootProperty::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

// The copy carries the access permissions along with the name and path. Running out of memory
// surfaces as SefoStdException instead of std::bad_alloc.
ZyrnDocumentRootProperty* ZyrnDocumentRootProperty::createClone() const {
    try {
        return new ZyrnDocumentRootProperty(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

// Replaces all four rights together: a right passed as false is withdrawn, even if an earlier call
// granted it.
void ZyrnDocumentRootProperty::setAccessPermission(bool canRead, bool canWrite, bool canOverwrite, bool canDelete) {
    _canRead = canRead;
    _canWrite = canWrite;
    _canOverwrite = canOverwrite;
    _canDelete = canDelete;
}

}  // namespace _zyr::node
