/*
 * Builds, loads and copies lists of owner mappings on top of a base class shared by owner and
 * group lists. The factories hold a new list in a unique_ptr until it is filled, so a throwing
 * load or copy frees it.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"

#include <memory>
#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixOwnerMapList";
}

void ZyruUnixOwnerMapList::validate(const std::string& text) {
    _validate(text, true);
}

ZyruUnixOwnerMapList* ZyruUnixOwnerMapList::createInstance() {
    try {
        return new ZyruUnixOwnerMapList();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyruUnixOwnerMapList* ZyruUnixOwnerMapList::createInstanceByLoad(const std::string& text) {
    std::unique_ptr<ZyruUnixOwnerMapList> list(createInstance());
    list->_load(text);
    return list.release();
}

ZyruUnixOwnerMapList* ZyruUnixOwnerMapList::createClone() const {
    std::unique_ptr<ZyruUnixOwnerMapList> list(createInstance());
    list->_copyMappings(*this);
    return list.release();
}

const ZyruUnixOwnerMap& ZyruUnixOwnerMapList::getNext() const {
    // static_cast makes no check at run time: it relies on the list holding owner mappings only,
    // which add ensures through its parameter type.
    return static_cast<const ZyruUnixOwnerMap&>(_getNext());
}

}  // namespace _zyr::util
