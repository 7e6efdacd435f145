// The normal sequence of texts: an array on the heap that grows by 256
// slots, its count and capacity carried as uint32 elements. A capacity from
// the wire is checked against the count and the cap before the array is
// allocated.
#include "zyrtpipc/data/arg/_arg.h"

namespace zyrtpipc_arg {

namespace {

const char kNormalSeqNtsTag[] = "zyrtpipc/data/arg/normal_seq/nts";

int allocate(ZYRTPIPC_DataArgNormalSeqNTS* arg, uint32_t capacity) {
    auto* values = static_cast<char**>(std::calloc(capacity, sizeof(char*)));
    if (values == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kNormalSeqNtsTag, ENOMEM);
    if (arg->count > 0) std::memcpy(values, arg->values, arg->count * sizeof(char*));
    std::free(arg->values);
    arg->values = values;
    arg->capacity = capacity;
    return 0;
}

// Grows the array by 256 slots, never beyond the cap.
int extend(ZYRTPIPC_DataArgNormalSeqNTS* arg) {
    if (arg->capacity >= ZYRTPIPC_NORMAL_SEQ_MAX_CAPACITY) return ZYRTPIPC_SET_LAST_ERROR(kNormalSeqNtsTag, ENOENT);
    return allocate(arg, arg->capacity + ZYRTPIPC_NORMAL_SEQ_GROWTH);
}

}  // namespace

template <>
struct Traits<ZYRTPIPC_DataArgNormalSeqNTS> {
    static constexpr uint32_t kDataType = ZYRTPIPC_DATA_TYPE_NORMAL_SEQ_NTS;
    static constexpr const char* kTag = kNormalSeqNtsTag;
    static void release(ZYRTPIPC_DataArgNormalSeqNTS* arg) {
        for (uint32_t i = 0; i < arg->count; ++i) std::free(arg->values[i]);
        std::free(arg->values);
    }
    static int send(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArgNormalSeqNTS* arg) {
        if (_ZYRTPIPC_send_uint32(filter, arg->count, 0) != 0 || _ZYRTPIPC_send_uint32(filter, arg->capacity, 0) != 0) {
            return -1;
        }
        for (uint32_t i = 0; i < arg->count; ++i) {
            if (_ZYRTPIPC_send_NTS(filter, arg->values[i], 0) != 0) return -1;
        }
        return 0;
    }
    static int recv(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArgNormalSeqNTS* arg) {
        release(arg);
        arg->values = nullptr;
        arg->count = 0;
        arg->capacity = 0;
        uint32_t count = 0;
        uint32_t capacity = 0;
        if (_ZYRTPIPC_recv_uint32(filter, 0, &count) != 0 || _ZYRTPIPC_recv_uint32(filter, 0, &capacity) != 0) {
            return -1;
        }
        if (capacity < count || capacity > ZYRTPIPC_NORMAL_SEQ_MAX_CAPACITY) {
            return ZYRTPIPC_SET_LAST_ERROR(kIoTag, ZYRTPIPC_ERROR_INVALID_DATA);
        }
        if (allocate(arg, capacity > 0 ? capacity : ZYRTPIPC_NORMAL_SEQ_GROWTH) != 0) return -1;
        for (uint32_t i = 0; i < count; ++i) {
            if (recvText(filter, &arg->values[i]) != 0) {
                ZYRTPIPC_Log_info__(kIoTag, __LINE__, "Error (%d, last_error=%u)", -1, static_cast<unsigned>(errno));
                return -1;
            }
            arg->count = i + 1;
        }
        return 0;
    }
};

}  // namespace zyrtpipc_arg

using zyrtpipc_arg::kNormalSeqNtsTag;

extern "C" {

ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(NormalSeqNTS)

int ZYRTPIPC_DataArgNormalSeqNTSAddValue(ZYRTPIPC_DataArgNormalSeqNTS* arg, const char* text) {
    if (arg == nullptr || text == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kNormalSeqNtsTag, EINVAL);
    if (arg->count >= ZYRTPIPC_NORMAL_SEQ_MAX_CAPACITY) return ZYRTPIPC_SET_LAST_ERROR(kNormalSeqNtsTag, ENOENT);
    if (arg->count == arg->capacity && zyrtpipc_arg::extend(arg) != 0) return ZYRTPIPC_ERROR_TRACE(kNormalSeqNtsTag);
    if (zyrtpipc_arg::copyText(kNormalSeqNtsTag, text, &arg->values[arg->count], true) != 0) return -1;
    ++arg->count;
    return 0;
}

int ZYRTPIPC_DataArgNormalSeqNTSGetValue(const ZYRTPIPC_DataArgNormalSeqNTS* arg, uint32_t index, char* buffer,
                                         uint16_t* length) {
    if (arg == nullptr || index >= arg->count) return ZYRTPIPC_SET_LAST_ERROR(kNormalSeqNtsTag, EINVAL);
    return zyrtpipc_arg::getText(kNormalSeqNtsTag, arg->values[index], buffer, length);
}

}  // extern "C"
