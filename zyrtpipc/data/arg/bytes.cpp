// The byte-string argument; its null test looks at the data alone.
#include "zyrtpipc/data/arg/_arg.h"

namespace zyrtpipc_arg {

namespace {
const char kBytesTag[] = "zyrtpipc/data/arg/bytes";
}  // namespace

template <>
struct Traits<ZYRTPIPC_DataArgBytes> {
    static constexpr uint32_t kDataType = ZYRTPIPC_DATA_TYPE_BYTES;
    static constexpr const char* kTag = kBytesTag;
    static void release(ZYRTPIPC_DataArgBytes* arg) { std::free(arg->data); }
    static int send(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArgBytes* arg) {
        return _ZYRTPIPC_send_bytes(filter, arg->data, arg->data == nullptr ? 0 : arg->length, 0);
    }
    // An absent element leaves the argument without data.
    static int recv(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArgBytes* arg) {
        release(arg);
        arg->data = nullptr;
        arg->length = 0;
        uint8_t absent = 0;
        uint16_t length = 0;
        if (_ZYRTPIPC_recv_bytes(filter, nullptr, 0, &absent, &length) == 0 ||
            errno != ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER) {
            return ZYRTPIPC_ERROR_TRACE(kIoTag);
        }
        auto* buffer = static_cast<uint8_t*>(std::calloc(length > 0 ? length : 1, 1));
        if (buffer == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ENOMEM);
        if (_ZYRTPIPC_recv_bytes(filter, buffer, 0, &absent, &length) != 0) {
            std::free(buffer);
            return ZYRTPIPC_ERROR_TRACE(kIoTag);
        }
        if (absent != 0) {
            std::free(buffer);
            return 0;
        }
        arg->data = buffer;
        arg->length = length;
        return 0;
    }
};

}  // namespace zyrtpipc_arg

using zyrtpipc_arg::kBytesTag;

extern "C" {

ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Bytes)

int ZYRTPIPC_DataArgBytesSetValue(ZYRTPIPC_DataArgBytes* arg, const void* data, uint32_t length) {
    if (arg == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kBytesTag, EINVAL);
    if (data != nullptr && length > 0xFFFF) return ZYRTPIPC_SET_LAST_ERROR(kBytesTag, ZYRTPIPC_ERROR_INVALID_DATA);
    uint8_t* copy = nullptr;
    if (data != nullptr) {
        copy = static_cast<uint8_t*>(std::malloc(length > 0 ? length : 1));
        if (copy == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kBytesTag, ENOMEM);
        std::memcpy(copy, data, length);
    }
    std::free(arg->data);
    arg->data = copy;
    arg->length = copy == nullptr ? 0 : static_cast<uint16_t>(length);
    return 0;
}

int ZYRTPIPC_DataArgBytesGetValue(const ZYRTPIPC_DataArgBytes* arg, void* buffer, uint16_t* length) {
    if (arg == nullptr || length == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kBytesTag, EINVAL);
    if (arg->data == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kBytesTag, ENOENT);
    if (buffer == nullptr || *length < arg->length) {
        *length = arg->length;
        return ZYRTPIPC_SET_LAST_ERROR(kBytesTag, ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER);
    }
    std::memset(buffer, 0, *length);
    std::memcpy(buffer, arg->data, arg->length);
    *length = arg->length;
    return 0;
}

int ZYRTPIPC_DataArgBytesIsNullValue(const ZYRTPIPC_DataArgBytes* arg, uint8_t* isNull) {
    if (arg == nullptr || isNull == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kBytesTag, EINVAL);
    *isNull = arg->data == nullptr ? 1 : 0;
    return 0;
}

}  // extern "C"
