#include "engine/runtime/owners-and-modes/ZyruUnixModeModifiersParser.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {

constexpr const char* kClazz = "_zyr::util::ZyruUnixModeModifiersParser";

using Modifier = ZyruUnixModeModifier;

uint16_t whoBits(char c) {
    switch (c) {
        case 'u':
            return 04700;
        case 'g':
            return 02070;
        case 'o':
            return 01007;
        case 'a':
            return 07777;
        default:
            return 0;
    }
}

bool isWho(char c) {
    return c == 'u' || c == 'g' || c == 'o' || c == 'a';
}
bool isCopy(char c) {
    return c == 'u' || c == 'g' || c == 'o';
}
bool isOperator(char c) {
    return c == '+' || c == '-' || c == '=';
}
bool isPermission(char c) {
    return c == 'r' || c == 'w' || c == 'x' || c == 's' || c == 't';
}
bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

uint16_t permissionBits(char c) {
    switch (c) {
        case 'r':
            return 0444;
        case 'w':
            return 0222;
        case 'x':
            return 0111;
        case 's':
            return 06000;
        default:  // 't'
            return 01000;
    }
}

uint16_t copyFlag(char c) {
    switch (c) {
        case 'u':
            return Modifier::FLAG_COPY_USER;
        case 'g':
            return Modifier::FLAG_COPY_GROUP;
        default:  // 'o'
            return Modifier::FLAG_COPY_OTHERS;
    }
}

[[noreturn]] void syntaxError(int line) {
    throw sefo::_rt::SefoIllegalArgumentException(kClazz, line);
}

// A permission letter, or X (execute where some execute bit is set or on a
// folder): whether c is one, taken into the clause's bits or flags.
bool takePermission(char c, uint16_t& bits, uint16_t& flags) {
    if (isPermission(c))
        bits |= permissionBits(c);
    else if (c == 'X')
        flags |= Modifier::FLAG_CONDITIONAL_EXECUTE;
    else
        return false;
    return true;
}

// A symbolic clause's end: its flags, whom it touches and its bits.
void finishSymbolic(Modifier& modifier, uint16_t flags, uint16_t whoMask, uint16_t bits) {
    modifier.setFlags(flags);
    modifier.setMask(whoMask);
    modifier.setModifier(bits);
}

// An octal clause's end: the number the digits spell (after a leading 0)
// set on every bit, assigned where no operator came before it.
void finishOctal(Modifier& modifier, uint16_t flags, const std::string& octal) {
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(octal.c_str(), &end, 8);
    if (errno != 0 || end == nullptr || *end != '\0') {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, errno != 0 ? errno : EINVAL);
    }
    // A number that does not fit the 16-bit modifier would be cut silently;
    // it is refused like any other malformed mode.
    if (value > 0xFFFFul) {
        syntaxError(__LINE__);
    }
    modifier.setFlags(flags);
    modifier.setMask(07777);
    modifier.setModifier(static_cast<uint16_t>(value));
    if (!modifier.hasOperations()) {
        modifier.addOperation(ZyruUnixModeModifier::OPERATION_ASSIGN);
    }
}

}  // namespace

ZyruUnixModeModifiersParser::ZyruUnixModeModifiersParser(const std::string& text, bool rsyncStyle)
    : _text(text), _rsyncStyle(rsyncStyle) {}

ZyruUnixModeModifiersParser::~ZyruUnixModeModifiersParser() = default;

ZyruUnixModeModifiersParser* ZyruUnixModeModifiersParser::createInstance(const std::string& text, bool rsyncStyle) {
    try {
        return new ZyruUnixModeModifiersParser(text, rsyncStyle);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void ZyruUnixModeModifiersParser::init() {
    try {
        _work = _text;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    _cursor = 0;
    _itemOpen = false;
    _initialized = true;
    _ahead = _findNext();
}

void ZyruUnixModeModifiersParser::_checkDescBuf() const {
    if (!_initialized) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
}

bool ZyruUnixModeModifiersParser::hasNext() {
    _checkDescBuf();
    return _ahead != nullptr;
}

ZyruUnixModeModifier* ZyruUnixModeModifiersParser::createNext() {
    _checkDescBuf();
    if (!_ahead) {
        return nullptr;
    }
    // When the following clause fails, the waiting one is dropped with it.
    std::unique_ptr<ZyruUnixModeModifier> out = std::move(_ahead);
    _ahead = _findNext();
    return out.release();
}

std::unique_ptr<ZyruUnixModeModifier> ZyruUnixModeModifiersParser::_findNext() {
    if (!_itemOpen) {
        const size_t comma = _work.find(',', _cursor);
        const size_t end = comma == std::string::npos ? _work.size() : comma;
        _item.assign(_work, _cursor, end - _cursor);
        _cursor = comma == std::string::npos ? _work.size() : comma + 1;
        if (_item.empty() && comma == std::string::npos) {
            return nullptr;
        }
        _itemOpen = true;
        _itemCursor = 0;
        _state = State::Start;
        _whoMask = 0;
    }
    return _createParseModifier();
}

bool ZyruUnixModeModifiersParser::_takeCharacter(char c, ZyruUnixModeModifier& modifier, uint16_t& flags,
                                                 uint16_t& bits, std::string& octal) {
    switch (_state) {
        case State::Start:
        case State::Prefixed:
            if (_state == State::Start && (c == 'D' || c == 'F')) {
                flags |= c == 'D' ? Modifier::FLAG_DIRECTORIES_ONLY : Modifier::FLAG_FILES_ONLY;
                _state = State::Prefixed;
            } else if (isOperator(c)) {
                modifier.addOperationAsChar(c);
                _state = State::BareOperator;
            } else if (isOctal(c)) {
                octal += c;
                _state = State::Octal;
            } else if (isWho(c)) {
                _whoMask |= whoBits(c);
                _state = State::Who;
            } else {
                syntaxError(__LINE__);
            }
            break;
        case State::BareOperator:
            if (isOperator(c)) {
                modifier.addOperationAsChar(c);
            } else if (takePermission(c, bits, flags)) {
                _state = State::Permissions;
            } else if (isOctal(c)) {
                octal += c;
                _state = State::Octal;
            } else {
                syntaxError(__LINE__);
            }
            break;
        case State::Octal:
            if (!isOctal(c)) {
                syntaxError(__LINE__);
            }
            octal += c;
            break;
        case State::Who:
            if (isWho(c)) {
                _whoMask |= whoBits(c);
            } else if (isOperator(c)) {
                modifier.addOperationAsChar(c);
                _state = State::Operator;
            } else if (takePermission(c, bits, flags)) {
                _state = State::Permissions;
            } else {
                syntaxError(__LINE__);
            }
            break;
        case State::Operator:
            if (isOperator(c)) {
                modifier.addOperationAsChar(c);
            } else if (isCopy(c)) {
                flags |= copyFlag(c);
            } else if (takePermission(c, bits, flags)) {
                _state = State::Permissions;
            } else {
                syntaxError(__LINE__);
            }
            break;
        case State::Permissions:
            if (takePermission(c, bits, flags)) break;
            if (isCopy(c)) {
                flags |= copyFlag(c);
            } else if (isOperator(c)) {
                // The operator starts the next clause of the same item.
                return true;
            } else {
                syntaxError(__LINE__);
            }
            break;
        case State::Continue:
            if (!isOperator(c)) {
                syntaxError(__LINE__);
            }
            modifier.addOperationAsChar(c);
            _state = State::Operator;
            break;
        default:
            throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    return false;
}

std::unique_ptr<ZyruUnixModeModifier> ZyruUnixModeModifiersParser::_createParseModifier() {
    std::unique_ptr<ZyruUnixModeModifier> modifier(ZyruUnixModeModifier::createInstance());
    uint16_t flags = 0;
    uint16_t bits = 0;
    std::string octal = "0";

    for (; _itemCursor < _item.size(); ++_itemCursor) {
        if (_takeCharacter(_item[_itemCursor], *modifier, flags, bits, octal)) {
            finishSymbolic(*modifier, flags, _whoMask, bits);
            _state = State::Continue;
            return modifier;
        }
    }

    _itemOpen = false;
    switch (_state) {
        case State::Start:
        case State::Prefixed:
        case State::Continue:
            // An empty clause: an empty item, or only a "D" or "F" prefix.
            throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
        case State::Octal:
            finishOctal(*modifier, flags, octal);
            return modifier;
        case State::BareOperator:
        case State::Who:
        case State::Operator:
        case State::Permissions:
            finishSymbolic(*modifier, flags, _whoMask, bits);
            return modifier;
    }
    throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
}

}  // namespace _zyr::util
