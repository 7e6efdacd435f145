#include "sefo/security/key/SefoKeyStoreEntry.h"

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/key/SefoKeyStoreEntryAttribute.h"

namespace sefo::security::key::ks {

SefoKeyStoreEntry::SefoKeyStoreEntry(const char* clazz) noexcept : _clazz(clazz) {}

SefoKeyStoreEntry::~SefoKeyStoreEntry() = default;

void SefoKeyStoreEntry::addAttribute(const SefoKeyStoreEntryAttribute& attribute) {
    _checkOpen(__LINE__);
    std::unique_ptr<SefoKeyStoreEntryAttribute> copy = _clone(attribute, __LINE__);
    try {
        _attributes.push_back(std::move(copy));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(_clazz, __LINE__, e);
    }
    // The vector may have moved: a running walk starts again.
    _attributeIterating = false;
}

void SefoKeyStoreEntry::fix() noexcept {
    _fixed = true;
}

void SefoKeyStoreEntry::resetAttributesIterator() noexcept {
    _attributePosition = 0;
    _attributeIterating = true;
}

bool SefoKeyStoreEntry::hasNextAttribute() const noexcept {
    return _attributeIterating && _attributePosition < _attributes.size();
}

const SefoKeyStoreEntryAttribute& SefoKeyStoreEntry::nextAttribute() {
    if (!hasNextAttribute()) {
        _SEFOLogUnexpected(_clazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(_clazz, __LINE__);
    }
    return *_attributes[_attributePosition++];
}

bool SefoKeyStoreEntry::_isFixed() const noexcept {
    return _fixed;
}

void SefoKeyStoreEntry::_checkOpen(int line) const {
    if (_fixed) {
        _refuse(line);
    }
}

void SefoKeyStoreEntry::_refuse(int line) const {
    throw sefo::_rt::SefoIllegalStateException(_clazz, line);
}

}  // namespace sefo::security::key::ks
