#pragma once
// Data arguments: one typed value with its data head (terminal id, operation
// id, data type) and an unset flag (1: no value). Every field of a command
// after its head is one; a data notification carries one alone. On the wire:
// the three head elements, a bool element with the flag, the value's
// elements. Each type has six functions (Construct and Destruct for storage
// the caller owns, Create and Release for the heap, send and recv); recv
// takes a data head already read, or null to read it. None takes a lock.
// Whatever an argument holds (texts, bytes, arrays) it owns; setters and
// adders copy, getters copy out.
#include <cstdint>

#include "zyrtpipc/head.h"

// The data type: 0x01 << 24 | kind << 16 | item kind << 8.
#define ZYRTPIPC_DATA_TYPE_BOOL 0x01010000u
#define ZYRTPIPC_DATA_TYPE_UINT8 0x01020000u
#define ZYRTPIPC_DATA_TYPE_UINT16 0x01030000u
#define ZYRTPIPC_DATA_TYPE_UINT32 0x01040000u
#define ZYRTPIPC_DATA_TYPE_UINT64 0x01050000u
#define ZYRTPIPC_DATA_TYPE_FLOAT 0x01060000u
#define ZYRTPIPC_DATA_TYPE_DOUBLE 0x01070000u
#define ZYRTPIPC_DATA_TYPE_BYTES 0x01110000u
#define ZYRTPIPC_DATA_TYPE_NTS 0x01120000u
#define ZYRTPIPC_DATA_TYPE_TM 0x01130000u
#define ZYRTPIPC_DATA_TYPE_SEQ_UINT16 0x01210300u
#define ZYRTPIPC_DATA_TYPE_SEQ_NTS 0x01211200u
#define ZYRTPIPC_DATA_TYPE_NORMAL_SEQ_NTS 0x01221200u

// A fixed sequence holds at most this many items.
#define ZYRTPIPC_SEQ_MAX_COUNT 255
// A normal sequence grows by this many slots.
#define ZYRTPIPC_NORMAL_SEQ_GROWTH 256
// The most items a normal sequence holds, and the largest capacity a reader
// takes from the wire before it allocates.
#define ZYRTPIPC_NORMAL_SEQ_MAX_CAPACITY (1u << 20)

extern "C" {

// The broken-down time, in the order and meaning of C's struct tm; the
// offset from UTC in seconds.
typedef struct ZYRTPIPC_TM {
    int32_t tm_sec;
    int32_t tm_min;
    int32_t tm_hour;
    int32_t tm_mday;
    int32_t tm_mon;
    int32_t tm_year;
    int32_t tm_wday;
    int32_t tm_yday;
    int32_t tm_isdst;
    int64_t tm_gmtoff;
} ZYRTPIPC_TM;

#define ZYRTPIPC_DECLARE_DATA_ARG_FUNCTIONS(T)                                             \
    int ZYRTPIPC_DataArg##T##Construct(ZYRTPIPC_DataArg##T* arg);                          \
    void ZYRTPIPC_DataArg##T##Destruct(ZYRTPIPC_DataArg##T* arg);                          \
    ZYRTPIPC_DataArg##T* ZYRTPIPC_CreateDataArg##T(void);                                  \
    void ZYRTPIPC_ReleaseDataArg##T(ZYRTPIPC_DataArg##T* arg);                             \
    int ZYRTPIPC_send_DataArg##T(ZYRTPIPC_FILTER* filter, const ZYRTPIPC_DataArg##T* arg); \
    int ZYRTPIPC_recv_DataArg##T(ZYRTPIPC_FILTER* filter, ZYRTPIPC_DataArg##T* arg, const __ZYRTPIPC_DATA* given);

#define ZYRTPIPC_DECLARE_DATA_ARG_VALUE(T, ValueType) \
    typedef struct ZYRTPIPC_DataArg##T {              \
        __ZYRTPIPC_DATA head;                         \
        uint8_t unset;                                \
        ValueType value;                              \
    } ZYRTPIPC_DataArg##T;                            \
    ZYRTPIPC_DECLARE_DATA_ARG_FUNCTIONS(T)

ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Bool, uint8_t)
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Uint8, uint8_t)
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Uint16, uint16_t)
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Uint32, uint32_t)
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Uint64, uint64_t)
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Float, float)
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Double, double)
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(Tm, ZYRTPIPC_TM)
// The text, zero-terminated, or null.
ZYRTPIPC_DECLARE_DATA_ARG_VALUE(NTS, char*)
#undef ZYRTPIPC_DECLARE_DATA_ARG_VALUE

typedef struct ZYRTPIPC_DataArgBytes {
    __ZYRTPIPC_DATA head;
    uint8_t unset;
    uint16_t length;
    uint8_t* data;
} ZYRTPIPC_DataArgBytes;
ZYRTPIPC_DECLARE_DATA_ARG_FUNCTIONS(Bytes)

typedef struct ZYRTPIPC_DataArgSeqUint16 {
    __ZYRTPIPC_DATA head;
    uint8_t unset;
    uint8_t count;
    uint16_t values[256];
} ZYRTPIPC_DataArgSeqUint16;
ZYRTPIPC_DECLARE_DATA_ARG_FUNCTIONS(SeqUint16)

typedef struct ZYRTPIPC_DataArgSeqNTS {
    __ZYRTPIPC_DATA head;
    uint8_t unset;
    uint8_t count;
    char* values[256];
} ZYRTPIPC_DataArgSeqNTS;
ZYRTPIPC_DECLARE_DATA_ARG_FUNCTIONS(SeqNTS)

typedef struct ZYRTPIPC_DataArgNormalSeqNTS {
    __ZYRTPIPC_DATA head;
    uint8_t unset;
    uint32_t count;
    uint32_t capacity;
    char** values;
} ZYRTPIPC_DataArgNormalSeqNTS;
ZYRTPIPC_DECLARE_DATA_ARG_FUNCTIONS(NormalSeqNTS)
#undef ZYRTPIPC_DECLARE_DATA_ARG_FUNCTIONS

// Text: null frees the text and sets the unset flag; a text of up to 65534
// bytes is copied and clears it (a longer one: ZYRTPIPC_ERROR_INVALID_DATA).
int ZYRTPIPC_DataArgNTSSetValue(ZYRTPIPC_DataArgNTS* arg, const char* text);
// Copies the text and its terminator into buffer and stores the text's
// length; with no text or the flag set ENOENT; with no buffer or one below
// length + 1 stores length + 1 and fails with
// ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER.
int ZYRTPIPC_DataArgNTSGetValue(const ZYRTPIPC_DataArgNTS* arg, char* buffer, uint16_t* length);
int ZYRTPIPC_DataArgNTSIsNullValue(const ZYRTPIPC_DataArgNTS* arg, uint8_t* isNull);

// Bytes: null frees them; up to 65535 bytes are copied. The unset flag is
// left as it is.
int ZYRTPIPC_DataArgBytesSetValue(ZYRTPIPC_DataArgBytes* arg, const void* data, uint32_t length);
int ZYRTPIPC_DataArgBytesGetValue(const ZYRTPIPC_DataArgBytes* arg, void* buffer, uint16_t* length);
int ZYRTPIPC_DataArgBytesIsNullValue(const ZYRTPIPC_DataArgBytes* arg, uint8_t* isNull);

// Fixed sequences: 255 items at most (ENOENT beyond), indexes below the
// count (EINVAL otherwise).
int ZYRTPIPC_DataArgSeqUint16AddValue(ZYRTPIPC_DataArgSeqUint16* arg, uint16_t value);
int ZYRTPIPC_DataArgSeqUint16GetValue(const ZYRTPIPC_DataArgSeqUint16* arg, uint8_t index, uint16_t* value);
int ZYRTPIPC_DataArgSeqNTSAddValue(ZYRTPIPC_DataArgSeqNTS* arg, const char* text);
int ZYRTPIPC_DataArgSeqNTSGetValue(const ZYRTPIPC_DataArgSeqNTS* arg, uint8_t index, char* buffer, uint16_t* length);

// A normal sequence grows its array by 256 slots up to
// ZYRTPIPC_NORMAL_SEQ_MAX_CAPACITY items. The adder leaves the unset flag.
int ZYRTPIPC_DataArgNormalSeqNTSAddValue(ZYRTPIPC_DataArgNormalSeqNTS* arg, const char* text);
int ZYRTPIPC_DataArgNormalSeqNTSGetValue(const ZYRTPIPC_DataArgNormalSeqNTS* arg, uint32_t index, char* buffer,
                                         uint16_t* length);

}  // extern "C"
