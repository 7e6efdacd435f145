#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMap.h"

#include <cstdio>

#include "engine/runtime/ZyruWildcard.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/string.h"

namespace _zyr::util {

namespace {

constexpr const char* kClazz = "_zyr::util::ZyruUnixOwnerGroupMap";

// Reads a run of decimal digits as an id; false when it needs more than 32 bits.
bool readId(const std::string& digits, uint32_t* value) {
    uint64_t v = 0;
    for (char c : digits) {
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > 0xFFFFFFFFull) {
            return false;
        }
    }
    *value = static_cast<uint32_t>(v);
    return true;
}

bool allDigits(const std::string& text, size_t begin, size_t end) {
    if (begin >= end) {
        return false;
    }
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ZyruUnixOwnerGroupMap::_isNumber(const std::string& text) {
    return allDigits(text, 0, text.size());
}

bool ZyruUnixOwnerGroupMap::_includeWildCardsInFrom() const {
    return _from != "*" && _from.find_first_of("*?") != std::string::npos;
}

bool ZyruUnixOwnerGroupMap::hasIDRangeFrom() const {
    const size_t dash = _from.find('-');
    return dash != std::string::npos && allDigits(_from, 0, dash) && allDigits(_from, dash + 1, _from.size());
}

bool ZyruUnixOwnerGroupMap::_parseIDRangeFrom(uint32_t* low, uint32_t* high) const {
    if (!hasIDRangeFrom()) {
        return false;
    }
    const size_t dash = _from.find('-');
    return readId(_from.substr(0, dash), low) && readId(_from.substr(dash + 1), high);
}

uint32_t ZyruUnixOwnerGroupMap::_rangeLow(const char* clazz) const {
    uint32_t low = 0;
    uint32_t high = 0;
    if (!_parseIDRangeFrom(&low, &high)) {
        throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
    }
    return low;
}

uint32_t ZyruUnixOwnerGroupMap::_rangeHigh(const char* clazz) const {
    uint32_t low = 0;
    uint32_t high = 0;
    if (!_parseIDRangeFrom(&low, &high)) {
        throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
    }
    return high;
}

void ZyruUnixOwnerGroupMap::setFromTo(const std::string& item) {
    const size_t colon = item.find(':');
    if (colon == std::string::npos) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    setFrom(item.substr(0, colon));
    setTo(item.substr(colon + 1));
}

void ZyruUnixOwnerGroupMap::setFrom(const std::string& from) {
    // Ids are 32 bits: a larger number would silently stand for another id.
    uint32_t ignored = 0;
    uint32_t ignoredHigh = 0;
    std::string previous = std::move(_from);
    _from = from;
    if ((_isNumber(_from) && !readId(_from, &ignored)) ||
        (hasIDRangeFrom() && !_parseIDRangeFrom(&ignored, &ignoredHigh))) {
        _from = std::move(previous);
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "id does not fit in 32 bits");
    }
    if (_includeWildCardsInFrom()) {
        _regex.reset();
        _setupRegexFrom();
    } else {
        _regex.reset();
    }
}

void ZyruUnixOwnerGroupMap::setTo(const std::string& to) {
    uint32_t ignored = 0;
    if (_isNumber(to) && !readId(to, &ignored)) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "id does not fit in 32 bits");
    }
    // Names travel with a 16-bit length.
    if (to.size() > 0xFFFF) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "name too long");
    }
    _to = to;
}

uint32_t ZyruUnixOwnerGroupMap::_numericTo() const {
    uint32_t value = 0;
    readId(_to, &value);
    return value;
}

void ZyruUnixOwnerGroupMap::_setupRegexFrom() {
    const std::string expression = ZyruWildcard::makeRegexAsWildcard(_from);
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup_regex_from %s", expression.c_str());
    try {
        _regex = std::make_shared<const boost::regex>(expression);
    } catch (const boost::regex_error&) {
        // The pattern comes from the user's text: report it as a bad argument.
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "invalid pattern");
    }
}

bool ZyruUnixOwnerGroupMap::_applies(uint32_t id, const char* name, uint16_t nameLength, bool allowEmptyFrom) const {
    uint32_t low = 0;
    uint32_t high = 0;
    if (_parseIDRangeFrom(&low, &high)) {
        return low <= id && id <= high;
    }
    if (hasWildCardFrom() || (hasEmptyFrom() && allowEmptyFrom)) {
        return true;
    }
    if (hasEmptyFrom()) {
        return id != 0 && (name == nullptr || nameLength == 0);
    }
    if (_isNumber(_from)) {
        uint32_t number = 0;
        return readId(_from, &number) && number == id;
    }
    if (name == nullptr) {
        return false;
    }
    const std::string text(name, nameLength);
    if (_includeWildCardsInFrom()) {
        const boost::regex* expression = _getRegexFrom();
        if (expression == nullptr) {
            _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
        }
        return ZyruWildcard::matchesWithRegex(text, *expression);
    }
    return sefo::_rt::tcscasecmp(_from.c_str(), text.c_str()) == 0;
}

std::string ZyruUnixOwnerGroupMap::toString() const {
    char buffer[100];
    std::snprintf(buffer, sizeof(buffer), "flags=%08X, from=%s, to=%s", static_cast<unsigned>(_flags), _from.c_str(),
                  _to.c_str());
    return buffer;
}

}  // namespace _zyr::util
