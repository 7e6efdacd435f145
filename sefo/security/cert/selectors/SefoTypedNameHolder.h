#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::cert::_mod {

// One name of a certificate selector's list, held either as a string or as
// bytes, with the caller's name-type code stored unchanged. The selector's
// name lists differ only in their class: each is a Derived that names itself
// in CLAZZ.
template <class Derived>
class SefoTypedNameHolder {
public:
    // String form; the string is kept as given, also when empty.
    static Derived* createInstance(int32_t type, const std::string& name) {
        try {
            Derived* holder = new Derived();
            holder->_type = type;
            {
                sefo::_rt::SefoScopeGuard undo([&] { delete holder; });
                holder->_name = name;
                undo.dismiss();
            }
            return holder;
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(Derived::CLAZZ, __LINE__, e);
        }
    }

    // Byte form with a private copy of the bytes; null or empty is refused.
    static Derived* createInstance(int32_t type, const void* bytes, size_t length) {
        if (bytes == nullptr) throw sefo::_rt::SefoNullPointerException(Derived::CLAZZ, __LINE__);
        if (length == 0) throw sefo::_rt::SefoIllegalArgumentException(Derived::CLAZZ, __LINE__);
        Derived* holder = nullptr;
        try {
            holder = new Derived();
            holder->_type = type;
            const auto* p = static_cast<const uint8_t*>(bytes);
            holder->_bytes.assign(p, p + length);
            return holder;
        } catch (const std::bad_alloc& e) {
            delete holder;
            throw sefo::_rt::SefoStdException(Derived::CLAZZ, __LINE__, e);
        }
    }

    virtual ~SefoTypedNameHolder() = default;

    virtual Derived* createClone() const {
        Derived* copy = nullptr;
        try {
            copy = new Derived();
            copy->_type = _type;
            copy->_name = _name;
            copy->_bytes = _bytes;
            return copy;
        } catch (const std::bad_alloc& e) {
            delete copy;
            throw sefo::_rt::SefoStdException(Derived::CLAZZ, __LINE__, e);
        }
    }

    virtual int32_t getType() const { return _type; }
    virtual const std::string& getNameAsString() const { return _name; }

    // Copies the bytes (0 in string form); a null or short buffer raises
    // SefoInsufficientBufferException with the byte length.
    virtual size_t getNameAsBytes(void* buffer, size_t capacity) const {
        if (buffer == nullptr || capacity < _bytes.size())
            throw sefo::_rt::SefoInsufficientBufferException(Derived::CLAZZ, __LINE__, _bytes.size());
        if (!_bytes.empty()) std::memcpy(buffer, _bytes.data(), _bytes.size());
        return _bytes.size();
    }

protected:
    SefoTypedNameHolder() = default;
    SefoTypedNameHolder(const SefoTypedNameHolder&) = delete;
    SefoTypedNameHolder& operator=(const SefoTypedNameHolder&) = delete;

private:
    int32_t _type = 0;
    std::string _name;
    std::vector<uint8_t> _bytes;
};

}  // namespace sefo::security::cert::_mod
