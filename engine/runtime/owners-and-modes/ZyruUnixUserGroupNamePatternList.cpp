/*
 * Keeps an ordered list of name patterns for users or for groups and reports whether one of them
 * matches. The user or group choice decides how add reads a text, so it has to be made before the
 * first pattern goes in. Iteration uses a position stored in the list itself: resetIterator starts
 * it, then hasNext and getNext follow. As the position is mutable and shared, two loops over the
 * same list disturb each other even through const references.
 */
#include "engine/runtime/owners-and-modes/ZyruUnixUserGroupNamePatternList.h"

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::util {

namespace {
constexpr const char* kClazz = "_zyr::util::ZyruUnixUserGroupNamePatternList";
}

// Leaves the iteration state at its defaults, so a copy needs its own resetIterator before hasNext
// or getNext.
ZyruUnixUserGroupNamePatternList::ZyruUnixUserGroupNamePatternList(const ZyruUnixUserGroupNamePatternList& other)
    : _forUser(other._forUser), _patterns(other._patterns) {}

ZyruUnixUserGroupNamePatternList& ZyruUnixUserGroupNamePatternList::operator=(
    const ZyruUnixUserGroupNamePatternList& other) {
    if (this != &other) {
        _forUser = other._forUser;
        _patterns = other._patterns;
        _iterating = false;
        _next = 0;
        _last = 0;
    }
    return *this;
}

void ZyruUnixUserGroupNamePatternList::setForUser(bool forUser) {
    // Patterns already stored were split, or left whole, under the old setting, so the kind can
    // change only while the list is empty.
    if (!_patterns.empty()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    _forUser = forUser;
}

void ZyruUnixUserGroupNamePatternList::add(const ZyruUnixUserGroupNamePattern& pattern) {
    // Group names are checked without a client address, so a pattern with a host part has no place
    // in a group list.
    if (!_forUser && !pattern.getHostNetwork().empty()) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    }
    _patterns.push_back(pattern);
}

void ZyruUnixUserGroupNamePatternList::add(const std::string& text) {
    ZyruUnixUserGroupNamePattern pattern;
    const size_t at = _forUser ? text.find('@') : std::string::npos;
    if (at == std::string::npos) {
        pattern.setPattern(text, "");
    } else {
        pattern.setPattern(text.substr(0, at), text.substr(at + 1));
    }
    // Reached only when setPattern accepted the text; a rejected one leaves the list as it was.
    _patterns.push_back(std::move(pattern));
}

bool ZyruUnixUserGroupNamePatternList::matches(const std::string& name, const uint8_t* address,
                                               size_t addressLength) const {
    for (const ZyruUnixUserGroupNamePattern& pattern : _patterns) {
        if (pattern.matches(name, address, addressLength)) {
            return true;
        }
    }
    return false;
}

void ZyruUnixUserGroupNamePatternList::resetIterator() const {
    _iterating = true;
    _next = 0;
    _last = 0;
}

bool ZyruUnixUserGroupNamePatternList::hasNext() const {
    if (!_iterating) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    return _next < _patterns.size();
}

const ZyruUnixUserGroupNamePattern& ZyruUnixUserGroupNamePatternList::getNext() const {
    if (!_iterating || _next >= _patterns.size()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    // The returned reference points into the vector, so adding to or clearing the list makes it
    // invalid.
    _last = _next++;
    return _patterns[_last];
}

std::string ZyruUnixUserGroupNamePatternList::toString() const {
    std::string text;
    for (size_t i = 0; i < _patterns.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += _patterns[i].toString();
    }
    return text;
}

}  // namespace _zyr::util
