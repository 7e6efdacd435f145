#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The ring buffer between the application threads and a connection's service
// thread, one per direction. A ring holds at most size - 1 bytes: it is empty
// when read_pos equals write_pos. The caller holds the owning session's lock
// around every operation, but for those that touch only bytes of one side:
// ws_data_buf_space and ws_data_buf_put (free bytes, which only the one
// writer touches until its commit), ws_data_buf_peek and ws_data_buf_get
// (readable bytes, which only the one reader touches until its drop).
struct data_buf {
    uint64_t size = 0;
    uint64_t read_pos = 0;
    uint64_t write_pos = 0;
    uint64_t free_size = 0;
    std::unique_ptr<uint8_t[]> memory;
};

// Allocates a ring of size bytes; -1 when the memory cannot be had.
int ws_data_buf_init(data_buf* buf, uint64_t size);
// Bytes waiting to be read.
uint64_t ws_data_buf_used(const data_buf* buf);
// Bytes that a write may add (one byte always stays free).
uint64_t ws_data_buf_room(const data_buf* buf);
// Copies up to length bytes out and returns how many (0 when empty); with a
// key, they are unmasked on the way out, the first at position key_offset of
// the key.
size_t ws_read_data_buf(data_buf* buf, void* out, size_t length, const uint8_t* key = nullptr, size_t key_offset = 0);
// Copies in: all of length or nothing (-1) when whole is set, else as much as
// fits; returns the count taken.
long long ws_write_data_buf(data_buf* buf, const void* data, size_t length, bool whole);
// The free bytes at the write position that lie in one piece, at most
// *length of them: their start, their count in *length.
uint8_t* ws_data_buf_space(const data_buf* buf, size_t* length);
// Copies length bytes into the free space at bytes past the write position,
// masked with key from its position key_offset when a key is given, without
// making them readable; at + length stays within the room.
void ws_data_buf_put(const data_buf* buf, uint64_t at, const void* data, size_t length, const uint8_t* key = nullptr,
                     size_t key_offset = 0);
// Copies length readable bytes from at bytes past the read position out,
// unmasked as ws_read_data_buf does, without freeing them; at + length stays
// within what is readable.
void ws_data_buf_get(const data_buf* buf, uint64_t at, void* out, size_t length, const uint8_t* key = nullptr,
                     size_t key_offset = 0);
// Makes the next count bytes put readable.
void ws_data_buf_commit(data_buf* buf, size_t count);
// The readable bytes from at bytes past the read position that lie in one
// piece, at most *length of them: their start, their count in *length.
const uint8_t* ws_data_buf_peek(const data_buf* buf, uint64_t at, size_t* length);
// Frees the next count readable bytes.
void ws_data_buf_drop(data_buf* buf, size_t count);
void ws_data_buf_delete(data_buf* buf);
