#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"

namespace _zyr::util {

// Turns a chmod-style mode text ("u+rwx,go-w", "Dg+s,Fo-x", "644") into mode
// modifiers, one clause at a time and one clause ahead: createInstance, init,
// then hasNext and createNext in turn.
class ZyruUnixModeModifiersParser {
public:
    virtual ~ZyruUnixModeModifiersParser();

    ZyruUnixModeModifiersParser(const ZyruUnixModeModifiersParser&) = delete;
    ZyruUnixModeModifiersParser& operator=(const ZyruUnixModeModifiersParser&) = delete;

    static ZyruUnixModeModifiersParser* createInstance(const std::string& text, bool rsyncStyle);

    void init();
    bool hasNext();
    // The waiting modifier (owned by the caller), or null when none waits.
    ZyruUnixModeModifier* createNext();

    bool isRsyncStyle() const { return _rsyncStyle; }

private:
    enum class State { Start, Prefixed, BareOperator, Octal, Who, Operator, Permissions, Continue };

    ZyruUnixModeModifiersParser(const std::string& text, bool rsyncStyle);

    void _checkDescBuf() const;
    std::unique_ptr<ZyruUnixModeModifier> _findNext();
    std::unique_ptr<ZyruUnixModeModifier> _createParseModifier();
    // Takes one character of the item into the clause being read, as the
    // state it is in allows; true where it is the operator that begins the
    // item's next clause (not taken). A character no state allows is a
    // SefoIllegalArgumentException.
    bool _takeCharacter(char c, ZyruUnixModeModifier& modifier, uint16_t& flags, uint16_t& bits, std::string& octal);

    std::string _text;
    bool _rsyncStyle;
    bool _initialized = false;
    std::string _work;
    size_t _cursor = 0;
    bool _itemOpen = false;
    std::string _item;
    size_t _itemCursor = 0;
    std::unique_ptr<ZyruUnixModeModifier> _ahead;
    State _state = State::Start;
    uint16_t _whoMask = 0;
};

}  // namespace _zyr::util
