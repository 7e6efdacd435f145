#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMapList.h"

#include "engine/runtime/owners-and-modes/ZyruUnixOwnerGroupMapsParser.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixOwnerGroupMapList";
}

void ZyruUnixOwnerGroupMapList::_validate(const std::string& text, bool ownerKind) {
    std::unique_ptr<ZyruUnixOwnerGroupMapsParser> parser(ZyruUnixOwnerGroupMapsParser::createInstance(text, ownerKind));
    parser->init();
    while (parser->hasNext()) {
        std::unique_ptr<ZyruUnixOwnerGroupMap> mapping(parser->createNext());
    }
}

void ZyruUnixOwnerGroupMapList::_load(const std::string& text) {
    std::unique_ptr<ZyruUnixOwnerGroupMapsParser> parser(
        ZyruUnixOwnerGroupMapsParser::createInstance(text, _ownerKind));
    parser->init();
    while (parser->hasNext()) {
        std::unique_ptr<ZyruUnixOwnerGroupMap> mapping(parser->createNext());
        if (mapping) {
            _mappings.push_back(std::move(mapping));
        }
    }
}

void ZyruUnixOwnerGroupMapList::_add(const ZyruUnixOwnerMap& mapping) {
    if (!_ownerKind) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    _mappings.emplace_back(mapping.createClone());
}

void ZyruUnixOwnerGroupMapList::_add(const ZyruUnixGroupMap& mapping) {
    if (_ownerKind) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    _mappings.emplace_back(mapping.createClone());
}

void ZyruUnixOwnerGroupMapList::_copyMappings(const ZyruUnixOwnerGroupMapList& other) {
    for (const auto& mapping : other._mappings) {
        _mappings.emplace_back(mapping->createClone());
    }
}

void ZyruUnixOwnerGroupMapList::resetIterator() const {
    _iterating = true;
    _next = 0;
    _last = 0;
}

bool ZyruUnixOwnerGroupMapList::hasNext() const {
    if (!_iterating) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    return _next < _mappings.size();
}

const ZyruUnixOwnerGroupMap& ZyruUnixOwnerGroupMapList::_getNext() const {
    if (!_iterating || _next >= _mappings.size()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    _last = _next++;
    return *_mappings[_last];
}

}  // namespace _zyr::util
