// The text argument, and the text handling that the sequences of texts
// share.
#include "zyrtpipc/data/arg/_arg.h"

namespace zyrtpipc_arg {

namespace {
const char kNtsTag[] = "zyrtpipc/data/arg/nts";
}  // namespace

int recvText(ZYRTPIPC_FILTER* filter, char** text) {
    uint8_t absent = 0;
    uint16_t length = 0;
    if (_ZYRTPIPC_recv_NTS(filter, nullptr, 0, &absent, &length) == 0 || errno != ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER) {
        return ZYRTPIPC_ERROR_TRACE(kIoTag);
    }
    auto* buffer = static_cast<char*>(std::calloc(length > 0 ? length : 1, 1));
    if (buffer == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ENOMEM);
    uint16_t capacity = length;
    if (_ZYRTPIPC_recv_NTS(filter, buffer, 0, &absent, &capacity) != 0) {
        std::free(buffer);
        return ZYRTPIPC_ERROR_TRACE(kIoTag);
    }
    *text = buffer;
    return 0;
}

int copyText(const char* tag, const char* text, char** copy, bool quiet) {
    const size_t length = std::strlen(text);
    if (length > ZYRTPIPC_NTS_MAX_LENGTH) {
        if (!quiet) return ZYRTPIPC_SET_LAST_ERROR(tag, ZYRTPIPC_ERROR_INVALID_DATA);
        errno = ZYRTPIPC_ERROR_INVALID_DATA;
        return -1;
    }
    auto* buffer = static_cast<char*>(std::malloc(length + 1));
    if (buffer == nullptr) return ZYRTPIPC_SET_LAST_ERROR(tag, ENOMEM);
    std::memcpy(buffer, text, length + 1);
    *copy = buffer;
    return 0;
}

int getText(const char* tag, const char* text, char* buffer, uint16_t* length) {
    if (length == nullptr) return ZYRTPIPC_SET_LAST_ERROR(tag, EINVAL);
    if (text == nullptr) return ZYRTPIPC_SET_LAST_ERROR(tag, ENOENT);
    const size_t size = std::strlen(text) + 1;
    if (buffer == nullptr || *length < size) {
        *length = static_cast<uint16_t>(size);
        return ZYRTPIPC_SET_LAST_ERROR(tag, ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER);
    }
    std::memset(buffer, 0, *length);
    std::memcpy(buffer, text, size);
    *length = static_cast<uint16_t>(size - 1);
    return 0;
}

template <>
struct Traits<ZYRTPIPC_DataArgNTS> {
    static constexpr uint32_t kDataType = ZYRTPIPC_DATA_TYPE_NTS;
    static constexpr const char* kTag = kNtsTag;
    static void release(ZYRTPIPC_DataArgNTS* arg) { std::free(arg->value); }
    static int send(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArgNTS* arg) {
        return _ZYRTPIPC_send_NTS(filter, arg->value, 0);
    }
    static int recv(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArgNTS* arg) {
        ZYRTPIPC_Log_debug__(kIoTag, __LINE__, "RECV DATA_ARG_NTS ...");
        std::free(arg->value);
        arg->value = nullptr;
        return recvText(filter, &arg->value);
    }
};

}  // namespace zyrtpipc_arg

using zyrtpipc_arg::kNtsTag;

extern "C" {

ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(NTS)

int ZYRTPIPC_DataArgNTSSetValue(ZYRTPIPC_DataArgNTS* arg, const char* text) {
    if (arg == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kNtsTag, EINVAL);
    char* copy = nullptr;
    if (text != nullptr && zyrtpipc_arg::copyText(kNtsTag, text, &copy, false) != 0) return -1;
    std::free(arg->value);
    arg->value = copy;
    arg->unset = copy == nullptr ? 1 : 0;
    return 0;
}

int ZYRTPIPC_DataArgNTSGetValue(const ZYRTPIPC_DataArgNTS* arg, char* buffer, uint16_t* length) {
    if (arg == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kNtsTag, EINVAL);
    if (arg->unset != 0) return ZYRTPIPC_SET_LAST_ERROR(kNtsTag, ENOENT);
    return zyrtpipc_arg::getText(kNtsTag, arg->value, buffer, length);
}

int ZYRTPIPC_DataArgNTSIsNullValue(const ZYRTPIPC_DataArgNTS* arg, uint8_t* isNull) {
    if (arg == nullptr || isNull == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kNtsTag, EINVAL);
    *isNull = arg->unset != 0 || arg->value == nullptr ? 1 : 0;
    return 0;
}

}  // extern "C"
