#include "sefo/rt/SefoBigInteger.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::_rt {

namespace {
constexpr const char* CLAZZ = "sefo::_rt::SefoBigInteger";
}

SefoBigInteger::SefoBigInteger() noexcept = default;

SefoBigInteger::SefoBigInteger(const uint8_t* bytes, uint64_t length) {
    _load(bytes, length);
}

SefoBigInteger::SefoBigInteger(const SefoBigInteger& other) {
    _copyInDeep(other);
}

SefoBigInteger::~SefoBigInteger() {
    _destruct();
}

SefoBigInteger& SefoBigInteger::operator=(const SefoBigInteger& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoBigInteger* SefoBigInteger::createClone() const {
    SefoBigInteger* clone = nullptr;
    try {
        clone = new SefoBigInteger();
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    {
        sefo::_rt::SefoScopeGuard undo([&] { delete clone; });
        clone->_load(_bytes, _length);
        undo.dismiss();
    }
    return clone;
}

int32_t SefoBigInteger::compareTo(const SefoBigInteger&) const {
    return 0;
}

void SefoBigInteger::_copyInDeep(const SefoBigInteger& other) {
    _load(other._bytes, other._length);
}

void SefoBigInteger::_load(const uint8_t* bytes, uint64_t length) {
    if (length == 0) {
        _destruct();
        return;
    }
    if (bytes == nullptr) {
        throw SefoNullPointerException(CLAZZ, __LINE__);
    }
    auto* block = static_cast<uint8_t*>(std::malloc(length));
    if (block == nullptr) {
        throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    std::memcpy(block, bytes, length);
    std::free(_bytes);
    _bytes = block;
    _length = length;
}

void SefoBigInteger::_destruct() noexcept {
    std::free(_bytes);
    _bytes = nullptr;
    _length = 0;
}

}  // namespace sefo::_rt
