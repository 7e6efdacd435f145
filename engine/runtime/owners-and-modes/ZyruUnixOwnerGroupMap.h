#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/regex.hpp>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::util {

// One FROM:TO item of an owner or group map. FROM is "*", empty, a number, an
// id range ("1000-1999"), a wildcard pattern or a name; TO a number or a name.
class ZyruUnixOwnerGroupMap : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint16_t FLAG_OWNER = 0x8000;
    static constexpr uint16_t FLAG_GROUP = 0x4000;

    ~ZyruUnixOwnerGroupMap() override = default;

    void setFlags(uint16_t flags) { _flags = flags; }
    uint16_t getFlags() const { return _flags; }
    bool hasFlags(uint16_t bits) const { return (_flags & bits) == bits; }

    // Splits at the first ":"; an item without one is refused.
    void setFromTo(const std::string& item);
    void setFrom(const std::string& from);
    void setTo(const std::string& to);
    const std::string& getFrom() const { return _from; }
    const std::string& getTo() const { return _to; }

    bool hasWildCardFrom() const { return _from == "*"; }
    bool hasEmptyFrom() const { return _from.empty(); }
    bool hasIDRangeFrom() const;

    std::string toString() const;

    virtual ZyruUnixOwnerGroupMap* createClone() const = 0;
    // Rewrites the attributes when this item applies to them; answers whether
    // it did. With allowEmptyFrom an empty FROM applies to every file.
    virtual bool makeMapping(sefo::io::SefoFileAttributes& attributes, bool allowEmptyFrom) const = 0;

protected:
    explicit ZyruUnixOwnerGroupMap(uint16_t flags) : _flags(flags) {}
    ZyruUnixOwnerGroupMap(const ZyruUnixOwnerGroupMap& other) = default;
    ZyruUnixOwnerGroupMap& operator=(const ZyruUnixOwnerGroupMap& other) = default;

    uint32_t _rangeLow(const char* clazz) const;
    uint32_t _rangeHigh(const char* clazz) const;
    // Whether the item applies to a file with this id and name (name null
    // when the attributes carry none).
    bool _applies(uint32_t id, const char* name, uint16_t nameLength, bool allowEmptyFrom) const;
    bool _isNumericTo() const { return _isNumber(_to); }
    uint32_t _numericTo() const;

    static bool _isNumber(const std::string& text);
    bool _includeWildCardsInFrom() const;
    bool _parseIDRangeFrom(uint32_t* low, uint32_t* high) const;
    void _setupRegexFrom();
    const boost::regex* _getRegexFrom() const { return _regex.get(); }

private:
    uint16_t _flags;
    std::string _from;
    std::string _to;
    // Shared with clones; matching does not change it.
    std::shared_ptr<const boost::regex> _regex;
};

}  // namespace _zyr::util
