// The fixed sequences: up to 255 uint16 values or texts inside the
// argument, their count carried as a uint8 element.
#include "zyrtpipc/data/arg/_arg.h"

namespace zyrtpipc_arg {

namespace {
const char kSeqUint16Tag[] = "zyrtpipc/data/arg/seq/uint16";
const char kSeqNtsTag[] = "zyrtpipc/data/arg/seq/nts";
}  // namespace

template <>
struct Traits<ZYRTPIPC_DataArgSeqUint16> {
    static constexpr uint32_t kDataType = ZYRTPIPC_DATA_TYPE_SEQ_UINT16;
    static constexpr const char* kTag = kSeqUint16Tag;
    static void release(ZYRTPIPC_DataArgSeqUint16*) {}
    static int send(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArgSeqUint16* arg) {
        if (_ZYRTPIPC_send_uint8(filter, arg->count, 0) != 0) return -1;
        for (unsigned i = 0; i < arg->count; ++i) {
            if (_ZYRTPIPC_send_uint16(filter, arg->values[i], 0) != 0) return -1;
        }
        return 0;
    }
    static int recv(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArgSeqUint16* arg) {
        uint8_t count = 0;
        if (_ZYRTPIPC_recv_uint8(filter, 0, &count) != 0) return -1;
        arg->count = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (_ZYRTPIPC_recv_uint16(filter, 0, &arg->values[i]) != 0) {
                ZYRTPIPC_Log_info__(kIoTag, __LINE__, "Error (%d, last_error=%u)", -1, static_cast<unsigned>(errno));
                return -1;
            }
            arg->count = static_cast<uint8_t>(i + 1);
        }
        return 0;
    }
};

template <>
struct Traits<ZYRTPIPC_DataArgSeqNTS> {
    static constexpr uint32_t kDataType = ZYRTPIPC_DATA_TYPE_SEQ_NTS;
    static constexpr const char* kTag = kSeqNtsTag;
    static void release(ZYRTPIPC_DataArgSeqNTS* arg) {
        for (unsigned i = 0; i < arg->count; ++i) std::free(arg->values[i]);
    }
    static int send(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArgSeqNTS* arg) {
        if (_ZYRTPIPC_send_uint8(filter, arg->count, 0) != 0) return -1;
        for (unsigned i = 0; i < arg->count; ++i) {
            if (_ZYRTPIPC_send_NTS(filter, arg->values[i], 0) != 0) return -1;
        }
        return 0;
    }
    static int recv(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArgSeqNTS* arg) {
        release(arg);
        std::memset(arg->values, 0, sizeof(arg->values));
        arg->count = 0;
        uint8_t count = 0;
        if (_ZYRTPIPC_recv_uint8(filter, 0, &count) != 0) return -1;
        for (unsigned i = 0; i < count; ++i) {
            if (recvText(filter, &arg->values[i]) != 0) {
                ZYRTPIPC_Log_info__(kIoTag, __LINE__, "Error (%d, last_error=%u)", -1, static_cast<unsigned>(errno));
                return -1;
            }
            arg->count = static_cast<uint8_t>(i + 1);
        }
        return 0;
    }
};

}  // namespace zyrtpipc_arg

using zyrtpipc_arg::kSeqNtsTag;
using zyrtpipc_arg::kSeqUint16Tag;

extern "C" {

ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(SeqUint16)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(SeqNTS)

int ZYRTPIPC_DataArgSeqUint16AddValue(ZYRTPIPC_DataArgSeqUint16* arg, uint16_t value) {
    if (arg == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kSeqUint16Tag, EINVAL);
    if (arg->count >= ZYRTPIPC_SEQ_MAX_COUNT) return ZYRTPIPC_SET_LAST_ERROR(kSeqUint16Tag, ENOENT);
    arg->values[arg->count++] = value;
    return 0;
}

int ZYRTPIPC_DataArgSeqUint16GetValue(const ZYRTPIPC_DataArgSeqUint16* arg, uint8_t index, uint16_t* value) {
    if (arg == nullptr || value == nullptr || index >= arg->count)
        return ZYRTPIPC_SET_LAST_ERROR(kSeqUint16Tag, EINVAL);
    *value = arg->values[index];
    return 0;
}

int ZYRTPIPC_DataArgSeqNTSAddValue(ZYRTPIPC_DataArgSeqNTS* arg, const char* text) {
    if (arg == nullptr || text == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kSeqNtsTag, EINVAL);
    if (arg->count >= ZYRTPIPC_SEQ_MAX_COUNT) return ZYRTPIPC_SET_LAST_ERROR(kSeqNtsTag, ENOENT);
    if (zyrtpipc_arg::copyText(kSeqNtsTag, text, &arg->values[arg->count], true) != 0) return -1;
    ++arg->count;
    return 0;
}

int ZYRTPIPC_DataArgSeqNTSGetValue(const ZYRTPIPC_DataArgSeqNTS* arg, uint8_t index, char* buffer, uint16_t* length) {
    if (arg == nullptr || index >= arg->count) return ZYRTPIPC_SET_LAST_ERROR(kSeqNtsTag, EINVAL);
    return zyrtpipc_arg::getText(kSeqNtsTag, arg->values[index], buffer, length);
}

}  // extern "C"
