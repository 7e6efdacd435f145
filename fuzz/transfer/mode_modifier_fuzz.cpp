// Mode texts from outside (a peer's transfer options, a user's property): the
// parser either yields modifiers or throws one of the foundation exceptions,
// and what it yields only names permission bits within 07777.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "sefo/rt/SefoException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    _zyr::util::ZyruUnixModeModifierList list;
    try {
        list.load(text, true);
    } catch (const sefo::_rt::SefoException&) {}
    list.resetIterator();
    while (list.hasNext()) {
        const auto& m = list.getNext();
        if ((m.getMask() & ~07777) != 0) {
            std::abort();
        }
        uint8_t ops[8];
        m.getOperations(ops);
        for (uint8_t op : ops) {
            if (op != 0 && op != 1 && op != 2 && op != 4) {
                std::abort();
            }
        }
    }
    return 0;
}
