// Usermap and groupmap texts from outside: parsing either succeeds or throws a
// foundation exception, and every parsed mapping applies to attributes
// without crashing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoException.h"

namespace {

template <typename List>
void run(const std::string& text) {
    std::unique_ptr<List> list;
    try {
        list.reset(List::createInstanceByLoad(text));
    } catch (const sefo::_rt::SefoException&) {
        return;
    }
    using sefo::io::SefoFileAttributes;
    const uint32_t flags = SefoFileAttributes::ATTR_UID | SefoFileAttributes::ATTR_GID |
                           SefoFileAttributes::ATTR_OWNER_NAME | SefoFileAttributes::ATTR_GROUP_NAME;
    for (bool allowEmpty : {false, true}) {
        std::unique_ptr<SefoFileAttributes> a(SefoFileAttributes::createByLoadAttributes(
            flags, 0644, 1500, 0, nullptr, nullptr, nullptr, 0, 0, false, "webadmin", 8, "staff", 5));
        list->resetIterator();
        while (list->hasNext()) {
            if (list->getNext().makeMapping(*a, allowEmpty)) {
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    run<_zyr::util::ZyruUnixOwnerMapList>(text);
    run<_zyr::util::ZyruUnixGroupMapList>(text);
    return 0;
}
