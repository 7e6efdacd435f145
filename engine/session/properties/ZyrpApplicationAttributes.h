#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/session/properties/ZyrpApplicationAttribute.h"

namespace _zyr::proto {

// The application attributes one side of a session sends, or received from
// its peer: at most one per id, kept in the order the ids were first added.
// Id 1 is the application name (a string that may be replaced), 0 and 2 to
// 63 are reserved, 64 to 255 take one attribute of any type each.
//
// Adds and the application-name queries take the set's lock; iteration does
// not: the set is walked by the thread that negotiates, while no one adds.
class ZyrpApplicationAttributes : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint8_t FIRST_FREE_ID_ = 64;

    ZyrpApplicationAttributes();
    ~ZyrpApplicationAttributes() override;
    ZyrpApplicationAttributes(const ZyrpApplicationAttributes&) = delete;
    ZyrpApplicationAttributes& operator=(const ZyrpApplicationAttributes&) = delete;

    void _destruct() noexcept;
    void _destructAttrs() noexcept;

    // Adds or replaces attribute 1.
    void setApplicationName(const std::string& name);
    // Id 1 adds or replaces the application name; other ids below 64 throw
    // SefoIllegalArgumentException; an id taken already throws
    // SefoIllegalStateException.
    void addAttributeAsString(uint8_t id, const std::string& value);
    // Ids below 64 throw SefoIllegalArgumentException; an id taken already
    // throws SefoIllegalStateException.
    void addAttributeAsUint8(uint8_t id, uint8_t value);
    void addAttributeAsUint16(uint8_t id, uint16_t value);
    void addAttributeAsUint32(uint8_t id, uint32_t value);
    void addAttributeAsUint64(uint8_t id, uint64_t value);

    bool hasAttributes() const;
    bool hasApplicationName() const;
    // SefoIllegalStateException when there is none; valid until the name is
    // replaced or the set is destroyed.
    const std::string& getApplicationName() const;

    void resetIterator() noexcept { _cursor = 0; }
    bool hasNext() const noexcept { return _cursor < _list.size(); }
    bool hasNextAsString() const noexcept { return _nextIs(ZyrpApplicationAttribute::TYPE_STRING_); }
    bool hasNextAsUint8() const noexcept { return _nextIs(ZyrpApplicationAttribute::TYPE_UINT8_); }
    bool hasNextAsUint16() const noexcept { return _nextIs(ZyrpApplicationAttribute::TYPE_UINT16_); }
    bool hasNextAsUint32() const noexcept { return _nextIs(ZyrpApplicationAttribute::TYPE_UINT32_); }
    bool hasNextAsUint64() const noexcept { return _nextIs(ZyrpApplicationAttribute::TYPE_UINT64_); }
    // Each gives the id and value of the attribute at the cursor and moves
    // on; at the end or on another type SefoIllegalStateException, and the
    // cursor stays.
    void nextAsString(uint8_t& id, std::string& value);
    void nextAsUint8(uint8_t& id, uint8_t& value);
    void nextAsUint16(uint8_t& id, uint16_t& value);
    void nextAsUint32(uint8_t& id, uint32_t& value);
    void nextAsUint64(uint8_t& id, uint64_t& value);

    // Refused: ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    void _addAttributeAsString(uint8_t id, const std::string& value, bool replace);
    void _addAttributeAsUint8(uint8_t id, uint8_t value, bool replace);
    void _addAttributeAsUint16(uint8_t id, uint16_t value, bool replace);
    void _addAttributeAsUint32(uint8_t id, uint32_t value, bool replace);
    void _addAttributeAsUint64(uint8_t id, uint64_t value, bool replace);
    template <typename Value>
    void _add(uint8_t id, const Value& value, bool replace);
    template <typename Value>
    void _next(uint8_t& id, Value& value);
    ZyrpApplicationAttribute* _find(uint8_t id) const;
    bool _nextIs(uint8_t type) const noexcept { return hasNext() && _list[_cursor]->_isType(type); }

    mutable std::mutex _lock;
    std::vector<std::unique_ptr<ZyrpApplicationAttribute>> _list;
    std::unordered_map<uint8_t, ZyrpApplicationAttribute*> _index;
    size_t _cursor = 0;
};

}  // namespace _zyr::proto
