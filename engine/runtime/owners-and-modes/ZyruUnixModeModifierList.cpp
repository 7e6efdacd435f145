#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"

#include <memory>

#include "engine/runtime/owners-and-modes/ZyruUnixModeModifiersParser.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixModeModifierList";
}

ZyruUnixModeModifierList::ZyruUnixModeModifierList(const ZyruUnixModeModifierList& other)
    : _modifiers(other._modifiers) {}

ZyruUnixModeModifierList& ZyruUnixModeModifierList::operator=(const ZyruUnixModeModifierList& other) {
    if (this != &other) {
        _modifiers = other._modifiers;
        _iterating = false;
        _next = 0;
        _last = 0;
    }
    return *this;
}

void ZyruUnixModeModifierList::validate(const std::string& text, bool rsyncStyle) {
    std::unique_ptr<ZyruUnixModeModifiersParser> parser(ZyruUnixModeModifiersParser::createInstance(text, rsyncStyle));
    parser->init();
    while (parser->hasNext()) {
        std::unique_ptr<ZyruUnixModeModifier> modifier(parser->createNext());
    }
}

void ZyruUnixModeModifierList::clear() {
    _modifiers.clear();
    _next = 0;
    _last = 0;
}

void ZyruUnixModeModifierList::load(const std::string& text, bool rsyncStyle) {
    std::unique_ptr<ZyruUnixModeModifiersParser> parser(ZyruUnixModeModifiersParser::createInstance(text, rsyncStyle));
    parser->init();
    while (parser->hasNext()) {
        std::unique_ptr<ZyruUnixModeModifier> modifier(parser->createNext());
        if (modifier) {
            _modifiers.push_back(*modifier);
        }
    }
}

void ZyruUnixModeModifierList::add(const ZyruUnixModeModifier& modifier) {
    _modifiers.push_back(modifier);
}

void ZyruUnixModeModifierList::resetIterator() const {
    _iterating = true;
    _next = 0;
    _last = 0;
}

bool ZyruUnixModeModifierList::hasNext() const {
    if (!_iterating) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    return _next < _modifiers.size();
}

const ZyruUnixModeModifier& ZyruUnixModeModifierList::getNext() const {
    if (!_iterating || _next >= _modifiers.size()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    _last = _next++;
    return _modifiers[_last];
}

}  // namespace _zyr::util
