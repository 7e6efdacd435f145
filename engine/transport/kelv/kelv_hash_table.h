#ifndef KELV_HASH_TABLE_H
#define KELV_HASH_TABLE_H
/* An instance's session table: a fixed open-addressing hash table (linear
 * probing, backward-shift deletion) from a 24-byte session key to one of a
 * fixed number of records. Only the session thread changes it. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KELV_KEY_LEN 24

/* Peer address (IPv4 in the first 4 bytes), logical port, session id, peer
 * UDP port (host order), 2 zero bytes. */
typedef struct kelv_session_key {
    uint8_t bytes[KELV_KEY_LEN];
} kelv_session_key;

typedef struct kelv_hash_slot {
    int32_t probe; /* 0 empty, n: n - 1 slots past its home */
    int32_t record;
    kelv_session_key key;
} kelv_hash_slot;

typedef struct kelv_hash_table {
    int32_t capacity;
    int32_t count;
    kelv_hash_slot* slots;
    uint8_t* record_in_use; /* capacity flags */
    /* The slot the last search found (-1: none); it is looked at first. */
    int32_t last_found;
} kelv_hash_table;

void kelv_session_key_make(kelv_session_key* key, const uint8_t address[16], uint16_t port, uint16_t id,
                           uint16_t udp_port);
uint32_t VR_KNL_generate_hash_Murmur3_32(const void* data, int length, uint32_t seed);

int kelv_hash_table_init(kelv_hash_table* table, int32_t capacity);
void kelv_hash_table_free(kelv_hash_table* table);
/* The record number (0 .. capacity - 1), or -1 when the key is present or the
 * table is full. */
int kelv_hash_table_add(kelv_hash_table* table, const kelv_session_key* key);
/* 0 and the record number in *record, or 1 when absent. */
int kelv_hash_table_search(kelv_hash_table* table, const kelv_session_key* key, int* record);
/* Removes the key from the index only; the record stays reserved until
 * kelv_hash_table_release_record. 0, or 1 when absent. */
int kelv_hash_table_remove(kelv_hash_table* table, const kelv_session_key* key);
void kelv_hash_table_release_record(kelv_hash_table* table, int record);

#ifdef __cplusplus
}
#endif

#endif
