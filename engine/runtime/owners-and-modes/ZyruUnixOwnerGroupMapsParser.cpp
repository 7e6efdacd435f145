/*
 * Cuts a comma-separated mapping text into owner or group mapping objects, keeping one parsed item
 * ready ahead of the caller. init copies the text, rewinds the cursor and parses the first item;
 * createNext then hands out the waiting mapping and parses the one behind it. Because of this
 * lookahead, a bad item throws one call before its turn. hasNext and createNext throw an
 * illegal-state exception until init has run.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMapsParser.h"

#include <new>

#include "engine/runtime/owners-and-modes/ZyruUnixGroupMap.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMap.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixOwnerGroupMapsParser";
}

ZyruUnixOwnerGroupMapsParser::ZyruUnixOwnerGroupMapsParser(const std::string& text, bool ownerKind)
    : _text(text), _ownerKind(ownerKind) {}

ZyruUnixOwnerGroupMapsParser::~ZyruUnixOwnerGroupMapsParser() = default;

ZyruUnixOwnerGroupMapsParser* ZyruUnixOwnerGroupMapsParser::createInstance(const std::string& text, bool ownerKind) {
    try {
        return new ZyruUnixOwnerGroupMapsParser(text, ownerKind);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void ZyruUnixOwnerGroupMapsParser::init() {
    try {
        _work = _text;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    _cursor = 0;
    _initialized = true;
    // Parses the first item now, so a bad first item throws from init. For an empty text _makeNext
    // returns null and hasNext is false from the start.
    _ahead = _makeNext();
}

void ZyruUnixOwnerGroupMapsParser::_check() const {
    if (!_initialized) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
}

bool ZyruUnixOwnerGroupMapsParser::hasNext() {
    _check();
    return _ahead != nullptr;
}

ZyruUnixOwnerGroupMap* ZyruUnixOwnerGroupMapsParser::createNext() {
    _check();
    if (!_ahead) {
        return nullptr;
    }
    // Ownership leaves _ahead before the next item is parsed. If _makeNext throws, out still frees
    // the mapping that was about to be returned, so the caller gets the exception and no object.
    std::unique_ptr<ZyruUnixOwnerGroupMap> out = std::move(_ahead);
    _ahead = _makeNext();
    return out.release();
}

std::unique_ptr<ZyruUnixOwnerGroupMap> ZyruUnixOwnerGroupMapsParser::_makeNext() {
    // A cursor at the end means no item is left. With "a:b,c:d" the cursor goes 0, 4, 7, and 7 is
    // the size; a single trailing comma also lands here and ends the list without an error.
    if (_cursor >= _work.size()) {
        return nullptr;
    }
    const size_t comma = _work.find(',', _cursor);
    const size_t end = comma == std::string::npos ? _work.size() : comma;
    const std::string item = _work.substr(_cursor, end - _cursor);
    _cursor = comma == std::string::npos ? _work.size() : comma + 1;
    if (item.empty()) {
        // An empty item between commas (or a leading comma) would otherwise
        // end the list silently and drop every item behind it.
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "empty item");
    }
    std::unique_ptr<ZyruUnixOwnerGroupMap> mapping;
    if (_ownerKind) {
        mapping.reset(ZyruUnixOwnerMap::createInstance());
    } else {
        mapping.reset(ZyruUnixGroupMap::createInstance());
    }
    // The unique_ptr already holds the mapping, so it is freed if setFromTo throws on the item's
    // text.
    mapping->setFromTo(item);
    return mapping;
}

}  // namespace _zyr::util
