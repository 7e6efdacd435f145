#pragma once
// The mechanism every data-argument type shares: head and unset flag
// around the type's value, and the six functions built from a traits class
// per type (its data type, how its value is released, sent and received).
#include <cstdlib>
#include <cstring>

#include "zyrtpipc/_impl/_io.h"
#include "zyrtpipc/_impl/data.h"
#include "zyrtpipc/_impl/trace.h"
#include "zyrtpipc/_posix/io.h"
#include "zyrtpipc/data/arg/arg.h"

namespace zyrtpipc_arg {

inline constexpr char kIoTag[] = "zyrtpipc/data/arg/_io";

template <typename Arg>
struct Traits;

// Reads a text element into a new zero-filled buffer of at least one byte,
// so that an absent text arrives as the empty text.
int recvText(ZYRTPIPC_FILTER* filter, char** text);
// Copies text for an argument; ZYRTPIPC_ERROR_INVALID_DATA (not logged when
// quiet) beyond 65534 bytes, ENOMEM without memory.
int copyText(const char* tag, const char* text, char** copy, bool quiet);
// The text getters' rule: the text and its terminator into buffer.
int getText(const char* tag, const char* text, char* buffer, uint16_t* length);

template <typename Arg>
int construct(Arg* arg) {
    if (arg == nullptr) return ZYRTPIPC_SET_LAST_ERROR(Traits<Arg>::kTag, EINVAL);
    std::memset(arg, 0, sizeof(*arg));
    _ZYRTPIPC_DataConstruct(&arg->head, Traits<Arg>::kDataType);
    arg->unset = 1;
    return 0;
}

template <typename Arg>
void destruct(Arg* arg) {
    if (arg == nullptr) return;
    Traits<Arg>::release(arg);
    std::memset(arg, 0, sizeof(*arg));
}

template <typename Arg>
Arg* create() {
    auto* arg = static_cast<Arg*>(std::calloc(1, sizeof(Arg)));
    if (arg == nullptr) {
        ZYRTPIPC_SET_LAST_ERROR(Traits<Arg>::kTag, ENOMEM);
        return nullptr;
    }
    construct(arg);
    return arg;
}

template <typename Arg>
void release(Arg* arg) {
    destruct(arg);
    std::free(arg);
}

// The argument's elements leave in one write.
template <typename Arg>
int send(ZYRTPIPC_FILTER* filter, const Arg* arg) {
    if (filter == nullptr || arg == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    return _ZYRTPIPC_POSIX_corked(filter, [&] {
        if (_ZYRTPIPC_send_Data(filter, &arg->head) != 0 || _ZYRTPIPC_send_bool(filter, arg->unset, 0) != 0 ||
            Traits<Arg>::send(filter, arg) != 0) {
            return ZYRTPIPC_ERROR_TRACE(kIoTag);
        }
        return 0;
    });
}

// A data head of another type than the argument's is refused: the two ends
// disagree on the fields.
template <typename Arg>
int recv(ZYRTPIPC_FILTER* filter, Arg* arg, const __ZYRTPIPC_DATA* given) {
    ZYRTPIPC_Log_debug__(kIoTag, __LINE__, "RECV DATA_ARG ...");
    if (filter == nullptr || arg == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, EINVAL);
    const int loaded =
        given != nullptr ? _ZYRTPIPC_load_Data(filter, &arg->head, given) : _ZYRTPIPC_recv_Data(filter, &arg->head);
    if (loaded != 0) return ZYRTPIPC_ERROR_TRACE(kIoTag);
    if (arg->head.data_type != Traits<Arg>::kDataType) {
        return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
    }
    if (_ZYRTPIPC_recv_bool(filter, 0, &arg->unset) != 0 || Traits<Arg>::recv(filter, arg) != 0) {
        return ZYRTPIPC_ERROR_TRACE(kIoTag);
    }
    return 0;
}

}  // namespace zyrtpipc_arg

// The six public functions of a type over the mechanism.
#define ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(T)                                                                       \
    int ZYRTPIPC_DataArg##T##Construct(ZYRTPIPC_DataArg##T* arg) {                                                  \
        return zyrtpipc_arg::construct(arg);                                                                        \
    }                                                                                                               \
    void ZYRTPIPC_DataArg##T##Destruct(ZYRTPIPC_DataArg##T* arg) {                                                  \
        zyrtpipc_arg::destruct(arg);                                                                                \
    }                                                                                                               \
    ZYRTPIPC_DataArg##T* ZYRTPIPC_CreateDataArg##T(void) {                                                          \
        return zyrtpipc_arg::create<ZYRTPIPC_DataArg##T>();                                                         \
    }                                                                                                               \
    void ZYRTPIPC_ReleaseDataArg##T(ZYRTPIPC_DataArg##T* arg) {                                                     \
        zyrtpipc_arg::release(arg);                                                                                 \
    }                                                                                                               \
    int ZYRTPIPC_send_DataArg##T(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArg##T* arg) {                         \
        return zyrtpipc_arg::send(filter, arg);                                                                     \
    }                                                                                                               \
    int ZYRTPIPC_recv_DataArg##T(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArg##T* arg, const __ZYRTPIPC_DATA* given) { \
        return zyrtpipc_arg::recv(filter, arg, given);                                                              \
    }
