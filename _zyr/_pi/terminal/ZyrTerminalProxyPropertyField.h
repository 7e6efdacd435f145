#pragma once
// The rule by which a request's data arguments fill a property set: a field
// is applied only when its unset flag is clear (a text also needs a text),
// and every field writes one trace line, applied or not: its name, " : ",
// the stored value and the unset flag in parentheses ("compress : 1(0)",
// "private_key_file : null(1)").
#include <cinttypes>
#include <cstdint>
#include <limits>
#include <string>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "zyrtpipc/data/arg/arg.h"

namespace _zyr::_pi::terminal {

inline bool isFieldSet(const ZYRTPIPC_DataArgNTS& field) {
    return field.unset == 0 && field.value != nullptr;
}
template <class Arg>
bool isFieldSet(const Arg& field) {
    return field.unset == 0;
}

inline void traceField(const char* tag, const char* name, const ZYRTPIPC_DataArgBool& field) {
    ZYRTP_TRACE(tag, "%s : %d(%d)", name, field.value, field.unset);
}
inline void traceField(const char* tag, const char* name, const ZYRTPIPC_DataArgUint16& field) {
    ZYRTP_TRACE(tag, "%s : %u(%d)", name, field.value, field.unset);
}
inline void traceField(const char* tag, const char* name, const ZYRTPIPC_DataArgUint32& field) {
    ZYRTP_TRACE(tag, "%s : %u(%d)", name, field.value, field.unset);
}
inline void traceField(const char* tag, const char* name, const ZYRTPIPC_DataArgUint64& field) {
    ZYRTP_TRACE(tag, "%s : %llu(%d)", name, static_cast<unsigned long long>(field.value), field.unset);
}
inline void traceField(const char* tag, const char* name, const ZYRTPIPC_DataArgNTS& field) {
    if (field.value == nullptr) {
        ZYRTP_TRACE(tag, "%s : null(%d)", name, field.unset);
    } else {
        ZYRTP_TRACE(tag, "%s : %s(%d)", name, field.value, field.unset);
    }
}

inline std::string fieldValue(const ZYRTPIPC_DataArgNTS& field) {
    return field.value;
}
inline bool fieldValue(const ZYRTPIPC_DataArgBool& field) {
    return field.value != 0;
}
template <class Arg>
auto fieldValue(const Arg& field) {
    return field.value;
}

// A speed limit in bits a second as the session holds it: the limits come
// unsigned, the client's no limit being ~0, and every value past what the
// session's signed limits hold is no limit too: cast, it would turn
// negative, a budget below nothing that lets no message out.
inline int64_t speedLimitOf(uint64_t bits) {
    return bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? -1 : static_cast<int64_t>(bits);
}

// Applies a field by the rule with set(value), then traces it.
template <class Arg, class Set>
void applyField(const char* tag, const char* name, const Arg& field, Set&& set) {
    if (isFieldSet(field)) set(fieldValue(field));
    traceField(tag, name, field);
}

// Every text of a list in order, with its index, through set; null entries
// are skipped without a line. format prints the index and the text.
template <class Set>
void applyList(const char* tag, const char* format, const ZYRTPIPC_DataArgNormalSeqNTS& list, Set&& set) {
    for (uint32_t i = 0; i < list.count && list.values != nullptr; ++i) {
        if (list.values[i] == nullptr) continue;
        ZYRTP_TRACE(tag, format, static_cast<int>(i), list.values[i]);
        set(std::string(list.values[i]));
    }
}

}  // namespace _zyr::_pi::terminal

// A field of request r applied to properties p with the setter of that name.
#define ZYRTP_APPLY_FIELD(tag, p, r, name, setter) \
    ::_zyr::_pi::terminal::applyField(tag, #name, (r)->name, [&](const auto& value) { (p)->setter(value); })
