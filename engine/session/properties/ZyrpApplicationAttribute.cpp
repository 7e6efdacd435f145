/*
 * Stores one value under an 8-bit id and fixes its type at construction. The static factories go
 * through one template that picks the constructor by the value's C++ type and turns a failed
 * allocation into the project's own exception. From then on each getter and setter first checks
 * the stored type, so a value can be changed but not read or written as another type. Only a deep
 * copy or a reset changes the type afterwards.
 */
#include "engine/session/properties/ZyrpApplicationAttribute.h"

#include <new>

#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
constexpr const char* kClazz = "_zyr::proto::ZyrpApplicationAttribute";

// The value's type is deduced, which selects the matching constructor: a uint8_t ends up as
// TYPE_UINT8_. The line comes from the calling factory, so the exception points there.
template <typename Value>
ZyrpApplicationAttribute* create(uint8_t id, const Value& value, int32_t line) {
    // Covers both the object itself and the copy of a string value. If the constructor throws, new
    // has already given the memory back.
    try {
        return new ZyrpApplicationAttribute(id, value);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, line, e);
    }
}
}  // namespace

ZyrpApplicationAttribute* ZyrpApplicationAttribute::createApplicationName(const std::string& name) {
    return createAsString(ID_APPLICATION_NAME_, name);
}

// Takes any id, including that of the application name; the check for reserved ids is made by the
// collection's public add methods.
ZyrpApplicationAttribute* ZyrpApplicationAttribute::createAsString(uint8_t id, const std::string& value) {
    return create(id, value, __LINE__);
}

ZyrpApplicationAttribute* ZyrpApplicationAttribute::createAsUint8(uint8_t id, uint8_t value) {
    return create(id, value, __LINE__);
}

ZyrpApplicationAttribute* ZyrpApplicationAttribute::createAsUint16(uint8_t id, uint16_t value) {
    return create(id, value, __LINE__);
}

ZyrpApplicationAttribute* ZyrpApplicationAttribute::createAsUint32(uint8_t id, uint32_t value) {
    return create(id, value, __LINE__);
}

ZyrpApplicationAttribute* ZyrpApplicationAttribute::createAsUint64(uint8_t id, uint64_t value) {
    return create(id, value, __LINE__);
}

// The overload alone decides the type code, and the other value fields keep their defaults. A
// plain int argument would be ambiguous among the integer overloads, so callers pass an exact
// width.
ZyrpApplicationAttribute::ZyrpApplicationAttribute(uint8_t id, const std::string& value)
    : _type(TYPE_STRING_), _id(id), _string(value) {}
ZyrpApplicationAttribute::ZyrpApplicationAttribute(uint8_t id, uint8_t value)
    : _type(TYPE_UINT8_), _id(id), _uint8(value) {}
ZyrpApplicationAttribute::ZyrpApplicationAttribute(uint8_t id, uint16_t value)
    : _type(TYPE_UINT16_), _id(id), _uint16(value) {}
ZyrpApplicationAttribute::ZyrpApplicationAttribute(uint8_t id, uint32_t value)
    : _type(TYPE_UINT32_), _id(id), _uint32(value) {}
ZyrpApplicationAttribute::ZyrpApplicationAttribute(uint8_t id, uint64_t value)
    : _type(TYPE_UINT64_), _id(id), _uint64(value) {}

ZyrpApplicationAttribute::~ZyrpApplicationAttribute() {
    _destruct();
}

// Copies in two steps, an empty attribute and then its contents, because the copy constructor is
// deleted. The caller owns the result.
ZyrpApplicationAttribute* ZyrpApplicationAttribute::createClone() const {
    ZyrpApplicationAttribute* clone = nullptr;
    try {
        clone = new ZyrpApplicationAttribute();
        clone->_copyInDeep(*this);
    } catch (const std::bad_alloc& e) {
        // Copying the string can fail after the object exists. If the object was never allocated
        // the pointer is null, and deleting null does nothing.
        delete clone;
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    return clone;
}

void ZyrpApplicationAttribute::_copyInDeep(const ZyrpApplicationAttribute& other) {
    // The string goes first because it is the only assignment that can throw; on failure the
    // target keeps its old type, id and numbers.
    _string = other._string;
    _type = other._type;
    _id = other._id;
    _uint8 = other._uint8;
    _uint16 = other._uint16;
    _uint32 = other._uint32;
    _uint64 = other._uint64;
}

// Leaves a usable, empty object: the typed accessors throw on it until a deep copy gives it a type
// again.
void ZyrpApplicationAttribute::_destruct() noexcept {
    _type = TYPE_NONE_;
    _id = 0;
    _string.clear();
    _uint8 = 0;
    _uint16 = 0;
    _uint32 = 0;
    _uint64 = 0;
}

// The caller passes its own line, so the exception names the accessor that was misused.
void ZyrpApplicationAttribute::_requireType(uint8_t type, int32_t line) const {
    if (!_isType(type)) throw sefo::_rt::SefoIllegalStateException(kClazz, line);
}

// Returns a reference to the stored string, which a later setString, deep copy or reset changes.
const std::string& ZyrpApplicationAttribute::getString() const {
    _requireType(TYPE_STRING_, __LINE__);
    return _string;
}

uint8_t ZyrpApplicationAttribute::getUint8() const {
    _requireType(TYPE_UINT8_, __LINE__);
    return _uint8;
}

uint16_t ZyrpApplicationAttribute::getUint16() const {
    _requireType(TYPE_UINT16_, __LINE__);
    return _uint16;
}

uint32_t ZyrpApplicationAttribute::getUint32() const {
    _requireType(TYPE_UINT32_, __LINE__);
    return _uint32;
}

uint64_t ZyrpApplicationAttribute::getUint64() const {
    _requireType(TYPE_UINT64_, __LINE__);
    return _uint64;
}

// Setters replace a value but never convert: on an attribute made with a uint8_t, setUint16 throws
// even if the number would fit.
void ZyrpApplicationAttribute::setString(const std::string& value) {
    _requireType(TYPE_STRING_, __LINE__);
    _string = value;
}

void ZyrpApplicationAttribute::setUint8(uint8_t value) {
    _requireType(TYPE_UINT8_, __LINE__);
    _uint8 = value;
}

void ZyrpApplicationAttribute::setUint16(uint16_t value) {
    _requireType(TYPE_UINT16_, __LINE__);
    _uint16 = value;
}

void ZyrpApplicationAttribute::setUint32(uint32_t value) {
    _requireType(TYPE_UINT32_, __LINE__);
    _uint32 = value;
}

void ZyrpApplicationAttribute::setUint64(uint64_t value) {
    _requireType(TYPE_UINT64_, __LINE__);
    _uint64 = value;
}

void ZyrpApplicationAttribute::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrpApplicationAttribute::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

}  // namespace _zyr::proto
