#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "sefo/rt/SefoStdException.h"

namespace sefo::security::key::ks {

class SefoKeyStoreEntryAttribute;

// Base of the key-store entries: a fixed flag and the entry's attributes.
// Once fixed, an entry refuses every change.
class SefoKeyStoreEntry {
public:
    SefoKeyStoreEntry(const SefoKeyStoreEntry&) = delete;
    SefoKeyStoreEntry& operator=(const SefoKeyStoreEntry&) = delete;
    virtual ~SefoKeyStoreEntry();

    // Appends a copy of the attribute.
    virtual void addAttribute(const SefoKeyStoreEntryAttribute& attribute);
    virtual void fix() noexcept;
    virtual void resetAttributesIterator() noexcept;
    virtual bool hasNextAttribute() const noexcept;
    // The next attribute; past the end throws SefoStdException.
    virtual const SefoKeyStoreEntryAttribute& nextAttribute();
    virtual bool _isFixed() const noexcept;

protected:
    // clazz names the concrete entry in its exceptions.
    explicit SefoKeyStoreEntry(const char* clazz) noexcept;

    // Throws SefoIllegalStateException when the entry is fixed.
    void _checkOpen(int line) const;
    // Throws SefoIllegalStateException without a message.
    [[noreturn]] void _refuse(int line) const;
    // A clone from createClone, or SefoStdException when none came back.
    template <typename T>
    std::unique_ptr<T> _clone(const T& value, int line) const;

private:
    const char* _clazz;
    bool _fixed = false;
    std::vector<std::unique_ptr<SefoKeyStoreEntryAttribute>> _attributes;
    size_t _attributePosition = 0;
    bool _attributeIterating = false;
};

template <typename T>
std::unique_ptr<T> SefoKeyStoreEntry::_clone(const T& value, int line) const {
    std::unique_ptr<T> copy;
    try {
        copy.reset(value.createClone());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(_clazz, line, e);
    }
    if (!copy) {
        throw sefo::_rt::SefoStdException(_clazz, line, std::bad_alloc());
    }
    return copy;
}

}  // namespace sefo::security::key::ks
