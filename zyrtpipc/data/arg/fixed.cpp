// The number, flag and time arguments: a value without a setter, written and
// read as one element (the time as nine uint32 and one uint64 element).
#include <initializer_list>

#include "zyrtpipc/data/arg/_arg.h"

namespace zyrtpipc_arg {

#define ZYRTPIPC_FIXED_TRAITS(T, element, dataType, tagName)                \
    template <>                                                             \
    struct Traits<ZYRTPIPC_DataArg##T> {                                    \
        static constexpr uint32_t kDataType = dataType;                     \
        static constexpr const char* kTag = "zyrtpipc/data/arg/" tagName;   \
        static void release(ZYRTPIPC_DataArg##T*) {}                        \
        static int send(ZYRTPIPC_FILTER* f, const ZYRTPIPC_DataArg##T* a) { \
            return _ZYRTPIPC_send_##element(f, a->value, 0);                \
        }                                                                   \
        static int recv(ZYRTPIPC_FILTER* f, ZYRTPIPC_DataArg##T* a) {       \
            return _ZYRTPIPC_recv_##element(f, 0, &a->value);               \
        }                                                                   \
    };
ZYRTPIPC_FIXED_TRAITS(Bool, bool, ZYRTPIPC_DATA_TYPE_BOOL, "bool")
ZYRTPIPC_FIXED_TRAITS(Uint8, uint8, ZYRTPIPC_DATA_TYPE_UINT8, "uint8")
ZYRTPIPC_FIXED_TRAITS(Uint16, uint16, ZYRTPIPC_DATA_TYPE_UINT16, "uint16")
ZYRTPIPC_FIXED_TRAITS(Uint32, uint32, ZYRTPIPC_DATA_TYPE_UINT32, "uint32")
ZYRTPIPC_FIXED_TRAITS(Uint64, uint64, ZYRTPIPC_DATA_TYPE_UINT64, "uint64")
ZYRTPIPC_FIXED_TRAITS(Float, float, ZYRTPIPC_DATA_TYPE_FLOAT, "float")
ZYRTPIPC_FIXED_TRAITS(Double, double, ZYRTPIPC_DATA_TYPE_DOUBLE, "double")
#undef ZYRTPIPC_FIXED_TRAITS

template <>
struct Traits<ZYRTPIPC_DataArgTm> {
    static constexpr uint32_t kDataType = ZYRTPIPC_DATA_TYPE_TM;
    static constexpr const char* kTag = "zyrtpipc/data/arg/tm";
    static void release(ZYRTPIPC_DataArgTm*) {}
    static int send(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArgTm* arg) {
        const ZYRTPIPC_TM& t = arg->value;
        for (int32_t field :
             {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst}) {
            if (_ZYRTPIPC_send_uint32(filter, static_cast<uint32_t>(field), 0) != 0) return -1;
        }
        return _ZYRTPIPC_send_uint64(filter, static_cast<uint64_t>(t.tm_gmtoff), 0);
    }
    static int recv(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArgTm* arg) {
        ZYRTPIPC_TM& t = arg->value;
        for (int32_t* field : {&t.tm_sec, &t.tm_min, &t.tm_hour, &t.tm_mday, &t.tm_mon, &t.tm_year, &t.tm_wday,
                               &t.tm_yday, &t.tm_isdst}) {
            uint32_t value = 0;
            if (_ZYRTPIPC_recv_uint32(filter, 0, &value) != 0) return -1;
            *field = static_cast<int32_t>(value);
        }
        uint64_t offset = 0;
        if (_ZYRTPIPC_recv_uint64(filter, 0, &offset) != 0) return -1;
        t.tm_gmtoff = static_cast<int64_t>(offset);
        return 0;
    }
};

}  // namespace zyrtpipc_arg

extern "C" {
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Bool)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Uint8)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Uint16)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Uint32)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Uint64)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Float)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Double)
ZYRTPIPC_DEFINE_DATA_ARG_FUNCTIONS(Tm)
}  // extern "C"
