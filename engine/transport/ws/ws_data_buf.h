#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The ring buffer between the application threads and a connection's service
// thread, one per direction. A ring holds at most size - 1 bytes: it is empty
// when read_pos equals write_pos. The caller holds the owning session's lock
// around every operation, but for the two that touch only bytes of one side:
// ws_data_buf_put (free bytes, which only the one writer touches until its
// commit) and ws_data_buf_peek (readable bytes, which only the one reader
// touches until its drop).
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
// Copies up to length bytes out; returns how many (0 when empty).
size_t ws_read_data_buf(data_buf* buf, void* out, size_t length);
// Copies in: all of length or nothing (-1) when whole is set, else as much as
// fits; returns the count taken. With a key, data is unmasked on the way in,
// its first byte at position key_offset of the key.
long long ws_write_data_buf(data_buf* buf, const void* data, size_t length, bool whole, const uint8_t* key = nullptr,
                            size_t key_offset = 0);
// Copies length bytes into the free space at bytes past the write position,
// masked as ws_write_data_buf does, without making them readable; at +
// length stays within the room.
void ws_data_buf_put(const data_buf* buf, uint64_t at, const void* data, size_t length, const uint8_t* key = nullptr,
                     size_t key_offset = 0);
// Makes the next count bytes put readable.
void ws_data_buf_commit(data_buf* buf, size_t count);
// The readable bytes from at bytes past the read position that lie in one
// piece, at most *length of them: their start, their count in *length.
const uint8_t* ws_data_buf_peek(const data_buf* buf, uint64_t at, size_t* length);
// Frees the next count readable bytes.
void ws_data_buf_drop(data_buf* buf, size_t count);
void ws_data_buf_delete(data_buf* buf);
