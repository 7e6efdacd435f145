#pragma once
// The elements that cross the channel, one per call: a header (type, flags
// and for the types 0xF1, 0xFD, 0xFE and 0xFF a 16-bit count or length), the
// content, and a footer that repeats the header with the footer mark. All
// fields in the writer's byte order (little-endian here). Each public
// function holds the lock of its direction for the one element.
#include <cstdint>

#include "zyrtpipc/filter.h"

// Primitive type codes: the fixed types, the countable type and the
// variable types.
#define ZYRTPIPC_TYPE_BOOL 0xE0
#define ZYRTPIPC_TYPE_UINT8 0xE1
#define ZYRTPIPC_TYPE_UINT16 0xE2
#define ZYRTPIPC_TYPE_UINT32 0xE3
#define ZYRTPIPC_TYPE_UINT64 0xE4
#define ZYRTPIPC_TYPE_FLOAT 0xE5
#define ZYRTPIPC_TYPE_DOUBLE 0xE6
#define ZYRTPIPC_TYPE_SEQ 0xF1
#define ZYRTPIPC_TYPE_BYTES 0xFD
#define ZYRTPIPC_TYPE_NTS 0xFE
#define ZYRTPIPC_TYPE_CSTRUCT 0xFF
// Constructed types the system uses (writers take 0 to 31).
#define ZYRTPIPC_CONSTRUCTED_CMD_REQ 1
#define ZYRTPIPC_CONSTRUCTED_CMD_RESP 2
#define ZYRTPIPC_CONSTRUCTED_DATA 3
// Flags of a header; a footer adds ZYRTPIPC_FLAG_FOOTER.
#define ZYRTPIPC_FLAG_PRIMITIVE 0x80
#define ZYRTPIPC_FLAG_CONSTRUCTED 0x40
#define ZYRTPIPC_FLAG_FOOTER 0x10
#define ZYRTPIPC_FLAG_ABSENT 0x01
// The longest text an element carries (its length field holds length + 1).
#define ZYRTPIPC_NTS_MAX_LENGTH 65534

extern "C" {

int ZYRTPIPC_send_bool(ZYRTPIPC_FILTER* filter, uint8_t value, uint32_t reserved);
int ZYRTPIPC_send_uint8(ZYRTPIPC_FILTER* filter, uint8_t value, uint32_t reserved);
int ZYRTPIPC_send_uint16(ZYRTPIPC_FILTER* filter, uint16_t value, uint32_t reserved);
int ZYRTPIPC_send_uint32(ZYRTPIPC_FILTER* filter, uint32_t value, uint32_t reserved);
int ZYRTPIPC_send_uint64(ZYRTPIPC_FILTER* filter, uint64_t value, uint32_t reserved);
int ZYRTPIPC_send_float(ZYRTPIPC_FILTER* filter, float value, uint32_t reserved);
int ZYRTPIPC_send_double(ZYRTPIPC_FILTER* filter, double value, uint32_t reserved);
int ZYRTPIPC_recv_bool(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint8_t* value);
int ZYRTPIPC_recv_uint8(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint8_t* value);
int ZYRTPIPC_recv_uint16(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t* value);
int ZYRTPIPC_recv_uint32(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint32_t* value);
int ZYRTPIPC_recv_uint64(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint64_t* value);
int ZYRTPIPC_recv_float(ZYRTPIPC_FILTER* filter, uint32_t reserved, float* value);
int ZYRTPIPC_recv_double(ZYRTPIPC_FILTER* filter, uint32_t reserved, double* value);

// A sequence: its header with the item count, the items as elements, its
// footer (count field 0).
int ZYRTPIPC_send_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t count);
int ZYRTPIPC_recv_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t* count);
int ZYRTPIPC_send_footer_SEQ(ZYRTPIPC_FILTER* filter);
int ZYRTPIPC_recv_footer_SEQ(ZYRTPIPC_FILTER* filter);

// Variable elements: null data is written absent. Reading takes one or two
// calls: with no buffer, or one smaller than the element, the call stores
// the needed length and fails with ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER; the
// next call with a buffer of that length reads the element. The length
// stored at the end is the content's (a text's without its terminator).
int ZYRTPIPC_send_bytes(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length, uint32_t reserved);
int ZYRTPIPC_recv_bytes(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length);
int ZYRTPIPC_send_NTS(ZYRTPIPC_FILTER* filter, const char* text, uint32_t reserved);
int ZYRTPIPC_recv_NTS(ZYRTPIPC_FILTER* filter, char* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length);
int ZYRTPIPC_send_CStruct(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length);
int ZYRTPIPC_recv_CStruct(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length);

// Constructed elements open and close a group (command request 1, command
// response 2, data notification 3), nesting up to 255 deep per direction.
int ZYRTPIPC_send_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t type);
int ZYRTPIPC_recv_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t* type);
int ZYRTPIPC_send_footer_constructed(ZYRTPIPC_FILTER* filter);
int ZYRTPIPC_recv_footer_constructed(ZYRTPIPC_FILTER* filter);

// The begin and end markers 05 00 00 08 (a reader also takes 05 xx yy 0A).
int ZYRTPIPC_send_begin(ZYRTPIPC_FILTER* filter);
int ZYRTPIPC_send_end(ZYRTPIPC_FILTER* filter);
int ZYRTPIPC_recv_begin(ZYRTPIPC_FILTER* filter);
int ZYRTPIPC_recv_end(ZYRTPIPC_FILTER* filter);

}  // extern "C"
