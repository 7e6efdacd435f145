// Reads outside bytes as a peer's opening REQUEST of a change-attributes
// and hands it to the accepting side's handler, which takes its switches,
// paths, mode numbers, mode modifiers and owner and group values and
// answers with its RESPONSE. A modifier read back with an operation code
// the mode arithmetic does not know is a finding too.
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"
#include "fuzz/OpeningRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Handler = _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;
    return zyrfuzz::readOpeningRequest<Handler>(data, size, [](const Handler& handler) {
        const auto& modifiers = handler.getModeModifiers();
        modifiers.resetIterator();
        while (modifiers.hasNext()) {
            uint8_t operations[_zyr::util::ZyruUnixModeModifier::MAX_OPERATIONS] = {};
            modifiers.getNext().getOperations(operations);
            for (uint8_t operation : operations) {
                if (operation == 0) break;
                if (!_zyr::util::ZyruUnixModeModifier::supportsOperation(operation)) __builtin_trap();
            }
        }
    });
}
