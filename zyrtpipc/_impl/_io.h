/*
 * Declares the send and receive calls for single elements, the layer from which the command and
 * data heads in cmd.cpp and data.cpp are put together. Those files build a head from several calls
 * in a fixed order, and the receiving side has to make the matching calls in the same order. They
 * take 0 as success and anything else as failure. Since no lock is taken here, a caller that
 * shares a filter holds the lock around the whole group of calls, as ZYRTPIPC_recv_CmdReq does
 * with _ZYRTPIPC_POSIX_locked.
 */
#pragma once
// The element functions without locks, on which the public element
// functions, the heads and the data arguments are built.
#include <cstdint>

#include "zyrtpipc/element.h"

extern "C" {

int _ZYRTPIPC_send_header(ZYRTPIPC_FILTER* filter, uint8_t type, uint8_t primitive, uint8_t constructed, uint8_t absent,
                          uint16_t value);
int _ZYRTPIPC_send_footer(ZYRTPIPC_FILTER* filter, uint8_t type, uint8_t primitive, uint8_t constructed, uint8_t absent,
                          uint16_t value);
// The number of header (footer) bytes read, 2 or 4, or -1. value may be null.
int _ZYRTPIPC_recv_header(ZYRTPIPC_FILTER* filter, uint8_t* type, uint8_t* primitive, uint8_t* constructed,
                          uint8_t* absent, uint16_t* value);
// Success here is a positive byte count, so the "!= 0 means failure" test that the heads use on
// the element functions would reject every good header or footer. Compare with -1 instead.
int _ZYRTPIPC_recv_footer(ZYRTPIPC_FILTER* filter, uint8_t* type, uint8_t* primitive, uint8_t* constructed,
                          uint8_t* absent, uint16_t* value);

// The names carry the width because C linkage rules out overloads. The argument is converted
// silently to the width named, so choose the function by the field's type: 70000 passed to the
// uint16 call arrives as 4464.
int _ZYRTPIPC_send_bool(ZYRTPIPC_FILTER* filter, uint8_t value, uint32_t reserved);
int _ZYRTPIPC_send_uint8(ZYRTPIPC_FILTER* filter, uint8_t value, uint32_t reserved);
int _ZYRTPIPC_send_uint16(ZYRTPIPC_FILTER* filter, uint16_t value, uint32_t reserved);
int _ZYRTPIPC_send_uint32(ZYRTPIPC_FILTER* filter, uint32_t value, uint32_t reserved);
int _ZYRTPIPC_send_uint64(ZYRTPIPC_FILTER* filter, uint64_t value, uint32_t reserved);
int _ZYRTPIPC_send_float(ZYRTPIPC_FILTER* filter, float value, uint32_t reserved);
int _ZYRTPIPC_send_double(ZYRTPIPC_FILTER* filter, double value, uint32_t reserved);
// The argument order differs from the send side: reserved comes before the value pointer here and
// after the value there. The heads in this library pass 0 for reserved both ways.
int _ZYRTPIPC_recv_bool(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint8_t* value);
int _ZYRTPIPC_recv_uint8(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint8_t* value);
int _ZYRTPIPC_recv_uint16(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t* value);
int _ZYRTPIPC_recv_uint32(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint32_t* value);
int _ZYRTPIPC_recv_uint64(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint64_t* value);
int _ZYRTPIPC_recv_float(ZYRTPIPC_FILTER* filter, uint32_t reserved, float* value);
int _ZYRTPIPC_recv_double(ZYRTPIPC_FILTER* filter, uint32_t reserved, double* value);

// The count is 16 bits wide, so one sequence header can announce at most 65535. The footer calls
// take no count.
int _ZYRTPIPC_send_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t count);
int _ZYRTPIPC_recv_header_SEQ(ZYRTPIPC_FILTER* filter, uint32_t reserved, uint16_t* count);
int _ZYRTPIPC_send_footer_SEQ(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_recv_footer_SEQ(ZYRTPIPC_FILTER* filter);

// The length is 32 bits wide on sending but comes back through a uint16_t on receiving, so a
// received length can never read above 65535.
int _ZYRTPIPC_send_bytes(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length, uint32_t reserved);
int _ZYRTPIPC_recv_bytes(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length);
int _ZYRTPIPC_send_NTS(ZYRTPIPC_FILTER* filter, const char* text, uint32_t reserved);
int _ZYRTPIPC_recv_NTS(ZYRTPIPC_FILTER* filter, char* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length);
int _ZYRTPIPC_send_CStruct(ZYRTPIPC_FILTER* filter, const void* data, uint32_t length);
int _ZYRTPIPC_recv_CStruct(ZYRTPIPC_FILTER* filter, void* buffer, uint32_t reserved, uint8_t* absent, uint16_t* length);

int _ZYRTPIPC_send_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t type);
int _ZYRTPIPC_recv_header_constructed(ZYRTPIPC_FILTER* filter, uint8_t* type);
// The footer calls take no type, so a caller doesn't repeat which element it is closing.
int _ZYRTPIPC_send_footer_constructed(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_recv_footer_constructed(ZYRTPIPC_FILTER* filter);

int _ZYRTPIPC_send_begin(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_send_end(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_recv_begin(ZYRTPIPC_FILTER* filter);
int _ZYRTPIPC_recv_end(ZYRTPIPC_FILTER* filter);

}  // extern "C"
