#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"

namespace _zyr::util {

// An ordered list of mode modifiers filled from a mode text, with its own
// cursor (so one user walks it at a time).
class ZyruUnixModeModifierList {
public:
    ZyruUnixModeModifierList() = default;
    ZyruUnixModeModifierList(const ZyruUnixModeModifierList& other);
    ZyruUnixModeModifierList& operator=(const ZyruUnixModeModifierList& other);
    virtual ~ZyruUnixModeModifierList() = default;

    // Parses the whole text; the parser's exception passes through.
    static void validate(const std::string& text, bool rsyncStyle);

    void clear();
    // Appends the modifiers of the text in order; does not clear first.
    void load(const std::string& text, bool rsyncStyle);
    void add(const ZyruUnixModeModifier& modifier);
    size_t size() const { return _modifiers.size(); }
    bool empty() const { return _modifiers.empty(); }

    void resetIterator() const;
    bool hasNext() const;
    const ZyruUnixModeModifier& getNext() const;

private:
    std::vector<ZyruUnixModeModifier> _modifiers;
    mutable bool _iterating = false;
    mutable size_t _next = 0;
    mutable size_t _last = 0;
};

}  // namespace _zyr::util
