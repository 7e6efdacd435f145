#include "sefo/security/cert/SefoSubjectAlternativeName.h"

#include <cstring>
#include <new>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::cert::_mod {

namespace {
constexpr const char* kClazz = "sefo::security::cert::_mod::SefoSubjectAlternativeName";
}

SefoSubjectAlternativeName* SefoSubjectAlternativeName::createInstance(int32_t type, const std::string& name) {
    try {
        auto* holder = new SefoSubjectAlternativeName();
        holder->_type = type;
        try {
            holder->_name = name;
        } catch (...) {
            delete holder;
            throw;
        }
        return holder;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

SefoSubjectAlternativeName* SefoSubjectAlternativeName::createInstance(int32_t type, const void* bytes, size_t length) {
    if (bytes == nullptr) throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    if (length == 0) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    SefoSubjectAlternativeName* holder = nullptr;
    try {
        holder = new SefoSubjectAlternativeName();
        holder->_type = type;
        const auto* p = static_cast<const uint8_t*>(bytes);
        holder->_bytes.assign(p, p + length);
        return holder;
    } catch (const std::bad_alloc& e) {
        delete holder;
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

SefoSubjectAlternativeName::~SefoSubjectAlternativeName() = default;

SefoSubjectAlternativeName* SefoSubjectAlternativeName::createClone() const {
    SefoSubjectAlternativeName* copy = nullptr;
    try {
        copy = new SefoSubjectAlternativeName();
        copy->_type = _type;
        copy->_name = _name;
        copy->_bytes = _bytes;
        return copy;
    } catch (const std::bad_alloc& e) {
        delete copy;
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

size_t SefoSubjectAlternativeName::getNameAsBytes(void* buffer, size_t capacity) const {
    if (buffer == nullptr || capacity < _bytes.size())
        throw sefo::_rt::SefoInsufficientBufferException(kClazz, __LINE__, _bytes.size());
    if (!_bytes.empty()) std::memcpy(buffer, _bytes.data(), _bytes.size());
    return _bytes.size();
}

}  // namespace sefo::security::cert::_mod
