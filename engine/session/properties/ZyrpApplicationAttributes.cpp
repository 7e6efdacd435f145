/*
 * Keeps a set of typed attributes in the order they were added, with an index by id beside the
 * list. The public add methods check the id and pass through thin typed wrappers to one template,
 * which inserts or updates under the lock. Reading back is a walk: a cursor moves along the list,
 * and the caller asks for each attribute by its type. The list owns the attributes and the index
 * only points to them, so the two must change together.
 */
#include "engine/session/properties/ZyrpApplicationAttributes.h"

#include <new>

#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
constexpr const char* kClazz = "_zyr::proto::ZyrpApplicationAttributes";

// What the generic add and walk need of each value type: its code, how to
// read and write it on an attribute, and the words of its log lines.
template <typename Value>
struct Kind;

template <>
struct Kind<std::string> {
    // The code that an existing attribute is compared with before an update, and that the walk
    // expects at the cursor.
    static constexpr uint8_t type = ZyrpApplicationAttribute::TYPE_STRING_;
    static constexpr const char* added = "add_attr_as_string added id=";
    static constexpr const char* updated = "add_attr_as_string updated id=";
    static const std::string& get(const ZyrpApplicationAttribute& a) { return a.getString(); }
    static void set(ZyrpApplicationAttribute& a, const std::string& v) { a.setString(v); }
    // Passes the string through by reference, so that the logging code can treat every value type
    // alike.
    static const std::string& text(const std::string& v) { return v; }
};

template <>
struct Kind<uint8_t> {
    static constexpr uint8_t type = ZyrpApplicationAttribute::TYPE_UINT8_;
    static constexpr const char* added = "add_attr_as_uint8 added id=";
    static constexpr const char* updated = "add_attr_as_uint8 updated id=";
    static uint8_t get(const ZyrpApplicationAttribute& a) { return a.getUint8(); }
    static void set(ZyrpApplicationAttribute& a, uint8_t v) { a.setUint8(v); }
    // to_string promotes the byte to int, so 65 is logged as "65" and not as the letter A.
    static std::string text(uint8_t v) { return std::to_string(v); }
};

template <>
struct Kind<uint16_t> {
    static constexpr uint8_t type = ZyrpApplicationAttribute::TYPE_UINT16_;
    static constexpr const char* added = "add_attr_as_uint16 added : id=";
    static constexpr const char* updated = "add_attr_as_uint16 updated id=";
    static uint16_t get(const ZyrpApplicationAttribute& a) { return a.getUint16(); }
    static void set(ZyrpApplicationAttribute& a, uint16_t v) { a.setUint16(v); }
    static std::string text(uint16_t v) { return std::to_string(v); }
};

template <>
struct Kind<uint32_t> {
    static constexpr uint8_t type = ZyrpApplicationAttribute::TYPE_UINT32_;
    static constexpr const char* added = "add_attr_as_uint32 added id=";
    static constexpr const char* updated = "add_attr_as_uint32 updated id=";
    static uint32_t get(const ZyrpApplicationAttribute& a) { return a.getUint32(); }
    static void set(ZyrpApplicationAttribute& a, uint32_t v) { a.setUint32(v); }
    static std::string text(uint32_t v) { return std::to_string(v); }
};

template <>
struct Kind<uint64_t> {
    static constexpr uint8_t type = ZyrpApplicationAttribute::TYPE_UINT64_;
    static constexpr const char* added = "add_attr_as_uint64 added id=";
    static constexpr const char* updated = "add_attr_as_uint64 updated id=";
    static uint64_t get(const ZyrpApplicationAttribute& a) { return a.getUint64(); }
    static void set(ZyrpApplicationAttribute& a, uint64_t v) { a.setUint64(v); }
    static std::string text(uint64_t v) { return std::to_string(v); }
};

// Called while the collection's lock is held. The temporary string lives until the end of the
// statement, so its c_str() stays valid for the call.
template <typename Value>
void logAdd(bool added, uint8_t id, const Value& value) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "%s%u, %s", added ? Kind<Value>::added : Kind<Value>::updated, id,
                  std::string(Kind<Value>::text(value)).c_str());
}

// Low ids are reserved. The line is that of the public method, so the exception shows which add
// was refused.
void requireFreeId(uint8_t id, int32_t line) {
    if (id < ZyrpApplicationAttributes::FIRST_FREE_ID_) throw sefo::_rt::SefoIllegalArgumentException(kClazz, line);
}
}  // namespace

ZyrpApplicationAttributes::ZyrpApplicationAttributes() {
    // With at most one entry per bucket on average, reserving n entries makes room for n without a
    // rehash.
    _index.max_load_factor(1.0f);
}

ZyrpApplicationAttributes::~ZyrpApplicationAttributes() {
    _destruct();
}

void ZyrpApplicationAttributes::_destruct() noexcept {
    _destructAttrs();
}

// The index goes first, as its pointers lead into what the list frees. The cursor returns to 0, so
// a refilled collection is walked from its start. No lock is taken, so nobody else may be using
// the object.
void ZyrpApplicationAttributes::_destructAttrs() noexcept {
    _index.clear();
    _list.clear();
    _cursor = 0;
}

// The name may be set repeatedly: a second call overwrites the first, while the public add methods
// refuse any other id that is already present.
void ZyrpApplicationAttributes::setApplicationName(const std::string& name) {
    _addAttributeAsString(ZyrpApplicationAttribute::ID_APPLICATION_NAME_, name, true);
}

void ZyrpApplicationAttributes::addAttributeAsString(uint8_t id, const std::string& value) {
    // The name's id skips the reserved-id check and gets the name's replacing behaviour, so adding
    // it twice is no error.
    if (id == ZyrpApplicationAttribute::ID_APPLICATION_NAME_) {
        setApplicationName(value);
        return;
    }
    requireFreeId(id, __LINE__);
    _addAttributeAsString(id, value, false);
}

// Unlike the string version, the numeric ones make no exception for the name's id.
void ZyrpApplicationAttributes::addAttributeAsUint8(uint8_t id, uint8_t value) {
    requireFreeId(id, __LINE__);
    _addAttributeAsUint8(id, value, false);
}

void ZyrpApplicationAttributes::addAttributeAsUint16(uint8_t id, uint16_t value) {
    requireFreeId(id, __LINE__);
    _addAttributeAsUint16(id, value, false);
}

void ZyrpApplicationAttributes::addAttributeAsUint32(uint8_t id, uint32_t value) {
    requireFreeId(id, __LINE__);
    _addAttributeAsUint32(id, value, false);
}

void ZyrpApplicationAttributes::addAttributeAsUint64(uint8_t id, uint64_t value) {
    requireFreeId(id, __LINE__);
    _addAttributeAsUint64(id, value, false);
}

// This layer does not check for reserved ids, and it lets the caller choose whether an existing
// value is replaced.
void ZyrpApplicationAttributes::_addAttributeAsString(uint8_t id, const std::string& value, bool replace) {
    _add(id, value, replace);
}

void ZyrpApplicationAttributes::_addAttributeAsUint8(uint8_t id, uint8_t value, bool replace) {
    _add(id, value, replace);
}

void ZyrpApplicationAttributes::_addAttributeAsUint16(uint8_t id, uint16_t value, bool replace) {
    _add(id, value, replace);
}

void ZyrpApplicationAttributes::_addAttributeAsUint32(uint8_t id, uint32_t value, bool replace) {
    _add(id, value, replace);
}

void ZyrpApplicationAttributes::_addAttributeAsUint64(uint8_t id, uint64_t value, bool replace) {
    _add(id, value, replace);
}

template <typename Value>
void ZyrpApplicationAttributes::_add(uint8_t id, const Value& value, bool replace) {
    // Held from the lookup to the insertion, so that two threads adding the same id cannot both
    // find it missing.
    std::lock_guard<std::mutex> guard(_lock);
    if (ZyrpApplicationAttribute* existing = _find(id)) {
        // Without replace a known id is refused, even if the new value equals the old one.
        if (!replace) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
        // An update may not change the type: an id stored as uint8 cannot be replaced by a string.
        if (!existing->_isType(Kind<Value>::type)) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
        // Changed in place, so the attribute keeps its position in the walk and the index pointer
        // stays valid.
        Kind<Value>::set(*existing, value);
        logAdd(false, id, value);
        return;
    }
    try {
        // Room is made before the attribute exists. The list then need not grow while it takes
        // over the new pointer, which would be lost if that growth failed. A failure in either
        // reserve leaves both containers with their old entries.
        _list.reserve(_list.size() + 1);
        _index.reserve(_index.size() + 1);
        _list.emplace_back(new ZyrpApplicationAttribute(id, value));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    // The index borrows the pointer that the list now owns.
    _index.emplace(id, _list.back().get());
    logAdd(true, id, value);
}

// Takes no lock itself: its callers already hold it, and locking a std::mutex twice on one thread
// is undefined. Returns null for an unknown id.
ZyrpApplicationAttribute* ZyrpApplicationAttributes::_find(uint8_t id) const {
    const auto it = _index.find(id);
    if (it == _index.end()) return nullptr;
    // An index entry without an attribute is a broken state and not the same as a missing id, so
    // it throws.
    if (it->second == nullptr) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    return it->second;
}

bool ZyrpApplicationAttributes::hasAttributes() const {
    std::lock_guard<std::mutex> guard(_lock);
    return !_list.empty();
}

bool ZyrpApplicationAttributes::hasApplicationName() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _find(ZyrpApplicationAttribute::ID_APPLICATION_NAME_) != nullptr;
}

// Throws if no name was set. The reference outlives the lock and leads to the stored string, so
// the caller must not let the name be replaced or the collection be cleared while using it.
const std::string& ZyrpApplicationAttributes::getApplicationName() const {
    std::lock_guard<std::mutex> guard(_lock);
    const ZyrpApplicationAttribute* name = _find(ZyrpApplicationAttribute::ID_APPLICATION_NAME_);
    if (name == nullptr) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    return name->getString();
}

// The type asked for must match the attribute at the cursor. With a uint8 followed by a string,
// calling nextAsUint8 twice throws the second time, but the cursor stays put and nextAsString then
// succeeds. No lock is taken, so a walk belongs to one thread and must not overlap with adds.
template <typename Value>
void ZyrpApplicationAttributes::_next(uint8_t& id, Value& value) {
    if (!_nextIs(Kind<Value>::type)) throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    const ZyrpApplicationAttribute& attribute = *_list[_cursor];
    value = Kind<Value>::get(attribute);
    id = attribute.getId();
    // Moved last, so that a failed copy of the value leaves the same attribute next in line.
    ++_cursor;
}

// The type of the output parameter selects the Kind, and with it the type code that the walk
// insists on.
void ZyrpApplicationAttributes::nextAsString(uint8_t& id, std::string& value) {
    _next(id, value);
}
void ZyrpApplicationAttributes::nextAsUint8(uint8_t& id, uint8_t& value) {
    _next(id, value);
}
void ZyrpApplicationAttributes::nextAsUint16(uint8_t& id, uint16_t& value) {
    _next(id, value);
}
void ZyrpApplicationAttributes::nextAsUint32(uint8_t& id, uint32_t& value) {
    _next(id, value);
}
void ZyrpApplicationAttributes::nextAsUint64(uint8_t& id, uint64_t& value) {
    _next(id, value);
}

// Attributes cannot be handed to another process this way: the filter is ignored and the call is
// refused.
void ZyrpApplicationAttributes::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrpApplicationAttributes::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

}  // namespace _zyr::proto
