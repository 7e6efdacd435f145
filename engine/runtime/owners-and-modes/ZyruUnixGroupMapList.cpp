/*
 * Builds, copies and walks a list of group mappings on top of the shared owner and group list,
 * adding mainly the concrete types.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"

#include <memory>
#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixGroupMapList";
}

void ZyruUnixGroupMapList::validate(const std::string& text) {
    _validate(text, false);
}

ZyruUnixGroupMapList* ZyruUnixGroupMapList::createInstance() {
    try {
        return new ZyruUnixGroupMapList();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyruUnixGroupMapList* ZyruUnixGroupMapList::createInstanceByLoad(const std::string& text) {
    // Frees the half-built list if _load throws; release() then gives the finished one to the
    // caller.
    std::unique_ptr<ZyruUnixGroupMapList> list(createInstance());
    list->_load(text);
    return list.release();
}

ZyruUnixGroupMapList* ZyruUnixGroupMapList::createClone() const {
    std::unique_ptr<ZyruUnixGroupMapList> list(createInstance());
    list->_copyMappings(*this);
    return list.release();
}

const ZyruUnixGroupMap& ZyruUnixGroupMapList::getNext() const {
    // This cast is valid only while every element is a ZyruUnixGroupMap, including those the base
    // class loads.
    return static_cast<const ZyruUnixGroupMap&>(_getNext());
}

}  // namespace _zyr::util
