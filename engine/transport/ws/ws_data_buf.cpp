/*
 * Moves bytes through a fixed ring by position arithmetic, XORing them with a key on the way when
 * one is given. The plain read and write are built from smaller steps: put copies and commit then
 * publishes, get copies and drop then frees. Between init and delete only commit and drop change
 * the positions and free_size. Put, get, commit and drop do not check their counts, so the caller
 * bounds them first.
 */
#include "engine/transport/ws/ws_data_buf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/transport/ws/ws_mask.h"

namespace {

// The ring position at bytes past position (which may stand at the end).
uint64_t positionAfter(const data_buf* buf, uint64_t position, uint64_t at) {
    // One subtraction is enough while position and at are at most size: in a ring of 8, position 6
    // plus 5 gives 11, which wraps to 3.
    const uint64_t p = position + at;
    return p >= buf->size ? p - buf->size : p;
}

// One contiguous piece of a copy into or out of the ring.
void copyPiece(uint8_t* to, const uint8_t* from, size_t length, const uint8_t* key, size_t key_offset) {
    if (key != nullptr) {
        ws_mask_copy(to, from, length, key, key_offset);
    } else {
        std::memcpy(to, from, length);
    }
}

}  // namespace

int ws_data_buf_init(data_buf* buf, uint64_t size) {
    buf->memory.reset(new (std::nothrow) uint8_t[size]);
    if (!buf->memory) return -1;
    buf->size = size;
    buf->read_pos = 0;
    buf->write_pos = 0;
    buf->free_size = size;
    return 0;
}

uint64_t ws_data_buf_used(const data_buf* buf) {
    return buf->size - buf->free_size;
}

uint64_t ws_data_buf_room(const data_buf* buf) {
    // After a delete free_size is 0, and the unsigned subtraction would wrap to a huge room.
    return buf->free_size == 0 ? 0 : buf->free_size - 1;
}

size_t ws_read_data_buf(data_buf* buf, void* out, size_t length, const uint8_t* key, size_t key_offset) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, ws_data_buf_used(buf)));
    ws_data_buf_get(buf, 0, out, count, key, key_offset);
    ws_data_buf_drop(buf, count);
    return count;
}

long long ws_write_data_buf(data_buf* buf, const void* data, size_t length, bool whole) {
    const uint64_t room = ws_data_buf_room(buf);
    // Refused before anything is copied, so the ring stays as it was.
    if (whole && length > room) return -1;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, room));
    ws_data_buf_put(buf, 0, data, count);
    ws_data_buf_commit(buf, count);
    return static_cast<long long>(count);
}

void ws_data_buf_put(const data_buf* buf, uint64_t at, const void* data, size_t length, const uint8_t* key,
                     size_t key_offset) {
    const uint8_t* from = static_cast<const uint8_t*>(data);
    for (size_t done = 0; done < length;) {
        const uint64_t position = positionAfter(buf, buf->write_pos, at + done);
        // The piece stops at the ring's end and the next pass goes on at 0: 5 bytes at position 6
        // of 8 go in as 2 and then 3, with the key offset moved on by 2.
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length - done, buf->size - position));
        copyPiece(buf->memory.get() + position, from + done, piece, key, key_offset + done);
        done += piece;
    }
}

uint8_t* ws_data_buf_space(const data_buf* buf, size_t* length) {
    const uint64_t position = positionAfter(buf, buf->write_pos, 0);
    *length = static_cast<size_t>(std::min<uint64_t>({*length, ws_data_buf_room(buf), buf->size - position}));
    return buf->memory.get() + position;
}

void ws_data_buf_get(const data_buf* buf, uint64_t at, void* out, size_t length, const uint8_t* key,
                     size_t key_offset) {
    uint8_t* to = static_cast<uint8_t*>(out);
    for (size_t done = 0; done < length;) {
        size_t piece = length - done;
        const uint8_t* from = ws_data_buf_peek(buf, at + done, &piece);
        copyPiece(to + done, from, piece, key, key_offset + done);
        done += piece;
    }
}

void ws_data_buf_commit(data_buf* buf, size_t count) {
    buf->write_pos = positionAfter(buf, buf->write_pos, count);
    buf->free_size -= count;
}

// Only the ring's end shortens the piece, not the count of readable bytes: the caller keeps at
// plus *length within those.
const uint8_t* ws_data_buf_peek(const data_buf* buf, uint64_t at, size_t* length) {
    const uint64_t position = positionAfter(buf, buf->read_pos, at);
    *length = static_cast<size_t>(std::min<uint64_t>(*length, buf->size - position));
    return buf->memory.get() + position;
}

void ws_data_buf_drop(data_buf* buf, size_t count) {
    buf->read_pos = positionAfter(buf, buf->read_pos, count);
    buf->free_size += count;
}

// With all counts at 0, a later read finds nothing and a write has no room, so neither touches the
// released memory.
void ws_data_buf_delete(data_buf* buf) {
    buf->memory.reset();
    buf->size = 0;
    buf->read_pos = 0;
    buf->write_pos = 0;
    buf->free_size = 0;
}
