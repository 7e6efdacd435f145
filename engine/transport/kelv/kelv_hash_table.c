/*
 * Maps session keys to record numbers by open addressing with linear probing. An entry's slot may
 * change when another key is removed, but its record number stays the same as long as it lives, so
 * a caller can use it as a lasting index. Removing a key frees its slot only; the record number
 * stays taken until kelv_hash_table_release_record gives it back. Nothing here locks, and even a
 * successful search writes to the table.
 */
#include "engine/transport/kelv/kelv_hash_table.h"

#include <stdlib.h>
#include <string.h>

#define KELV_HASH_SEED 0x12345678u

void kelv_session_key_make(kelv_session_key* key, const uint8_t address[16], uint16_t port, uint16_t id,
                           uint16_t udp_port) {
    /* Clearing first gives any bytes past the 22 written below a fixed value, since hashing and
       comparing run over all KELV_KEY_LEN bytes. */
    memset(key, 0, sizeof(*key));
    memcpy(key->bytes, address, 16);
    memcpy(key->bytes + 16, &port, 2);
    memcpy(key->bytes + 18, &id, 2);
    memcpy(key->bytes + 20, &udp_port, 2);
}

/* r must be 1 to 31: with 0 the right shift would be by 32, which C leaves undefined. */
static uint32_t rotl32(uint32_t x, int r) {
    return (x << r) | (x >> (32 - r));
}

uint32_t VR_KNL_generate_hash_Murmur3_32(const void* data, int length, uint32_t seed) {
    const uint8_t* bytes = data;
    const int blocks = length / 4;
    const uint32_t c1 = 0xcc9e2d51u, c2 = 0x1b873593u;
    uint32_t h = seed;
    for (int i = 0; i < blocks; ++i) {
        const uint8_t* p = bytes + 4 * i;
        /* Building the word byte by byte needs no alignment and gives the same hash on either byte
           order. */
        uint32_t k = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
        k *= c1;
        k = rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = rotl32(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const uint8_t* tail = bytes + 4 * blocks;
    uint32_t k = 0;
    /* One to three bytes remain after the whole words; a length of 22 makes 5 words and leaves 2
       bytes, entering at case 2. */
    switch (length & 3) {
        case 3:
            k ^= (uint32_t)tail[2] << 16;
            /* fall through */
        case 2:
            k ^= (uint32_t)tail[1] << 8;
            /* fall through */
        case 1:
            k ^= tail[0];
            k *= c1;
            k = rotl32(k, 15);
            k *= c2;
            h ^= k;
    }
    h ^= (uint32_t)length;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

/* The remainder is taken unsigned, so the slot is never negative; capacity must not be 0. */
static int32_t home_slot(const kelv_hash_table* table, const kelv_session_key* key) {
    return (int32_t)(VR_KNL_generate_hash_Murmur3_32(key->bytes, KELV_KEY_LEN, KELV_HASH_SEED) %
                     (uint32_t)table->capacity);
}

int kelv_hash_table_init(kelv_hash_table* table, int32_t capacity) {
    table->capacity = capacity;
    table->count = 0;
    table->last_found = -1;
    /* Zeroed memory is the empty state: probe 0 marks a free slot. */
    table->slots = calloc((size_t)capacity, sizeof(kelv_hash_slot));
    table->record_in_use = calloc((size_t)capacity, 1);
    if (table->slots == NULL || table->record_in_use == NULL) {
        kelv_hash_table_free(table);
        return -1;
    }
    return 0;
}

void kelv_hash_table_free(kelv_hash_table* table) {
    free(table->slots);
    free(table->record_in_use);
    table->slots = NULL;
    table->record_in_use = NULL;
}

/* The slot holding key, or -1. */
static int32_t find_slot(const kelv_hash_table* table, const kelv_session_key* key) {
    int32_t slot = home_slot(table, key);
    for (int32_t walked = 0; walked < table->capacity; ++walked) {
        const kelv_hash_slot* s = &table->slots[slot];
        /* A free slot ends the search because removal closes the gaps it makes, so no key lies
           beyond one on its probe path. */
        if (s->probe == 0) return -1;
        if (memcmp(s->key.bytes, key->bytes, KELV_KEY_LEN) == 0) return slot;
        slot = (slot + 1) % table->capacity;
    }
    return -1;
}

/* Returns the new record number, or -1 when the key is already present or no slot or record is
   free; a failed add changes nothing. probe counts from 1, the home slot. */
int kelv_hash_table_add(kelv_hash_table* table, const kelv_session_key* key) {
    int32_t slot = home_slot(table, key);
    int32_t probe = 1;
    for (;; ++probe) {
        if (probe > table->capacity) return -1;
        kelv_hash_slot* s = &table->slots[slot];
        if (s->probe == 0) break;
        if (memcmp(s->key.bytes, key->bytes, KELV_KEY_LEN) == 0) return -1;
        slot = (slot + 1) % table->capacity;
    }
    /* The record of the same number may still be taken, by an entry that has since moved or by a
       removed key not yet released. If B sits in slot 4 with record 4 and moves to slot 3, a new
       key in slot 4 finds record 4 in use and tries 5. */
    int32_t record = slot;
    for (int32_t walked = 0; table->record_in_use[record]; ++walked) {
        if (walked >= table->capacity) return -1;
        record = (record + 1) % table->capacity;
    }
    kelv_hash_slot* s = &table->slots[slot];
    s->probe = probe;
    s->record = record;
    s->key = *key;
    table->record_in_use[record] = 1;
    ++table->count;
    return record;
}

int kelv_hash_table_search(kelv_hash_table* table, const kelv_session_key* key, int* record) {
    /* A stream's datagrams name one session after another: the slot that
     * held the key last time is looked at before the key is hashed. A slot
     * that still holds it is the key's slot, wherever removals moved it. */
    const int32_t last = table->last_found;
    const int32_t slot = last >= 0 && table->slots[last].probe != 0 &&
                                 memcmp(table->slots[last].key.bytes, key->bytes, KELV_KEY_LEN) == 0
                             ? last
                             : find_slot(table, key);
    if (slot < 0) return 1;
    table->last_found = slot;
    *record = table->slots[slot].record;
    return 0;
}

int kelv_hash_table_remove(kelv_hash_table* table, const kelv_session_key* key) {
    int32_t gap = find_slot(table, key);
    if (gap < 0) return 1;
    memset(&table->slots[gap], 0, sizeof(kelv_hash_slot));
    int32_t next = (gap + 1) % table->capacity;
    int32_t distance = 1;
    while (table->slots[next].probe != 0 && distance < table->capacity) {
        kelv_hash_slot* s = &table->slots[next];
        /* distance is how far this entry lies past the gap. A greater probe means its home is at
           or before the gap, so it may move back: probe 3 at distance 2 becomes probe 1. With
           probe 1 at distance 1 it is at home and must stay, or a search would miss it. */
        if (s->probe > distance) {
            table->slots[gap] = *s;
            table->slots[gap].probe -= distance;
            memset(s, 0, sizeof(*s));
            /* The moved entry leaves a new gap, which the rest of the run must be checked against;
               distance becomes 1 again below. */
            gap = next;
            distance = 0;
        }
        next = (next + 1) % table->capacity;
        ++distance;
    }
    --table->count;
    return 0;
}

/* Call it once nothing uses the record number any more, since a later add may hand it out again.
   Numbers out of range, such as the -1 of a failed add, are ignored. */
void kelv_hash_table_release_record(kelv_hash_table* table, int record) {
    if (record >= 0 && record < table->capacity) table->record_in_use[record] = 0;
}
