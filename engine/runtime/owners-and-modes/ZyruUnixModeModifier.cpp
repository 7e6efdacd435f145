/*
 * Keeps the parts of a mode change: flags, a mask, a modifier and a short array of operation
 * codes. The array is filled from the front and a zero marks a free slot, so the first zero also
 * ends the list. Codes are checked before they are stored, whether they arrive as characters,
 * singly or as a whole array.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"

#include <cstdio>
#include <new>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixModeModifier";
}

ZyruUnixModeModifier* ZyruUnixModeModifier::createInstance() {
    try {
        return new ZyruUnixModeModifier();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

ZyruUnixModeModifier* ZyruUnixModeModifier::createClone() const {
    try {
        return new ZyruUnixModeModifier(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

bool ZyruUnixModeModifier::supportsOperation(uint8_t operation) {
    // Because zero marks a free slot, no supported code may be zero.
    return operation == OPERATION_ASSIGN || operation == OPERATION_ADD || operation == OPERATION_REMOVE;
}

// Returns the index of the slot used: with no operations stored, '+' is stored in slot 0 and 0 is
// returned.
uint8_t ZyruUnixModeModifier::addOperationAsChar(char operation) {
    switch (operation) {
        case '=':
            return addOperation(OPERATION_ASSIGN);
        case '+':
            return addOperation(OPERATION_ADD);
        case '-':
            return addOperation(OPERATION_REMOVE);
        default:
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
}

uint8_t ZyruUnixModeModifier::addOperation(uint8_t operation) {
    if (!supportsOperation(operation)) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    for (uint8_t i = 0; i < MAX_OPERATIONS; ++i) {
        if (_operations[i] == 0) {
            _operations[i] = operation;
            return i;
        }
    }
    // All slots are taken; the stored operations stay as they were.
    throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
}

void ZyruUnixModeModifier::setOperations(const uint8_t operations[MAX_OPERATIONS]) {
    // Clearing first keeps entries of a longer earlier list from surviving behind a shorter new
    // one.
    for (uint8_t& slot : _operations) {
        slot = 0;
    }
    for (size_t i = 0; i < MAX_OPERATIONS && operations[i] != 0; ++i) {
        // On an unsupported code the earlier list is already gone, and the codes before the bad
        // one remain stored.
        if (!supportsOperation(operations[i])) {
            throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        }
        _operations[i] = operations[i];
    }
}

// Copies the free slots too, so the caller's array must have room for MAX_OPERATIONS entries.
void ZyruUnixModeModifier::getOperations(uint8_t operations[MAX_OPERATIONS]) const {
    for (size_t i = 0; i < MAX_OPERATIONS; ++i) {
        operations[i] = _operations[i];
    }
}

bool ZyruUnixModeModifier::hasOperations() const {
    for (uint8_t operation : _operations) {
        if (supportsOperation(operation)) {
            return true;
        }
    }
    return false;
}

std::string ZyruUnixModeModifier::toString() const {
    // The longest possible text is 62 characters, so nothing is cut. Only the first operation is
    // shown, as a number; mask and modifier are octal, so 420 prints as 0644.
    char buffer[100];
    std::snprintf(buffer, sizeof(buffer), "flags=%08X, mask=%04o, op=%d, modifier=%04o", static_cast<unsigned>(_flags),
                  static_cast<unsigned>(_mask), static_cast<int>(_operations[0]), static_cast<unsigned>(_modifier));
    return buffer;
}

void ZyruUnixModeModifier::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    // As with the group map, the filter is never used: the call is logged and then throws.
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void ZyruUnixModeModifier::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

}  // namespace _zyr::util
