#include "engine/transport/ws/ws_data_buf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/transport/ws/ws_mask.h"

namespace {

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
    return buf->free_size == 0 ? 0 : buf->free_size - 1;
}

size_t ws_read_data_buf(data_buf* buf, void* out, size_t length, const uint8_t* key) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, ws_data_buf_used(buf)));
    uint8_t* to = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < count) {
        if (buf->read_pos == buf->size) buf->read_pos = 0;
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(count - done, buf->size - buf->read_pos));
        copyPiece(to + done, buf->memory.get() + buf->read_pos, piece, key, done);
        buf->read_pos += piece;
        done += piece;
    }
    buf->free_size += count;
    return count;
}

long long ws_write_data_buf(data_buf* buf, const void* data, size_t length, bool whole, const uint8_t* key,
                            size_t key_offset) {
    const uint64_t room = ws_data_buf_room(buf);
    if (whole && length > room) return -1;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, room));
    const uint8_t* from = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < count) {
        if (buf->write_pos == buf->size) buf->write_pos = 0;
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(count - done, buf->size - buf->write_pos));
        copyPiece(buf->memory.get() + buf->write_pos, from + done, piece, key, key_offset + done);
        buf->write_pos += piece;
        done += piece;
    }
    buf->free_size -= count;
    return static_cast<long long>(count);
}

void ws_data_buf_delete(data_buf* buf) {
    buf->memory.reset();
    buf->size = 0;
    buf->read_pos = 0;
    buf->write_pos = 0;
    buf->free_size = 0;
}
