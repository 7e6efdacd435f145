/*
 * Builds, sends, receives and copies the data head. Unlike the command heads, it has the two ids
 * in front and the 32-bit data_type last. The sender constructs the head, fills in the ids and
 * sends it; the receiver reads the elements back in the same order. The exported receive function
 * at the end does this under the filter's lock.
 */
#include "zyrtpipc/_impl/data.h"

#include <cstring>

#include "zyrtpipc/_impl/_io.h"
#include "zyrtpipc/_impl/trace.h"
#include "zyrtpipc/_posix/io.h"

namespace {
const char kDataTag[] = "zyrtpipc/_impl/_io";
}  // namespace

extern "C" {

int _ZYRTPIPC_DataConstruct(__ZYRTPIPC_DATA* head, uint32_t dataType) {
    if (head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kDataTag, EINVAL);
    // Both ids start at 0, and the caller sets them before sending. All three fields are assigned,
    // so the struct needs no clearing beforehand.
    head->term_id = 0;
    head->operation_id = 0;
    head->data_type = dataType;
    return 0;
}

void _ZYRTPIPC_DataDestruct(__ZYRTPIPC_DATA* head) {
    if (head != nullptr) std::memset(head, 0, sizeof(*head));
}

int _ZYRTPIPC_send_Data(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_DATA* head) {
    if (filter == nullptr || head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kDataTag, EINVAL);
    // Stops at the first failure, with earlier elements already sent. The order has to match
    // _ZYRTPIPC_recv_Data: the two ids have the same width, so swapping them on one side would go
    // unnoticed.
    if (_ZYRTPIPC_send_uint16(filter, head->term_id, 0) != 0 ||
        _ZYRTPIPC_send_uint16(filter, head->operation_id, 0) != 0 ||
        _ZYRTPIPC_send_uint32(filter, head->data_type, 0) != 0) {
        return ZYRTPIPC_ERROR_TRACE(kDataTag);
    }
    return 0;
}

int _ZYRTPIPC_recv_Data(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_DATA* head) {
    if (filter == nullptr || head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kDataTag, EINVAL);
    // Writes straight into head, so a failure on data_type leaves new ids beside the old type.
    if (_ZYRTPIPC_recv_uint16(filter, 0, &head->term_id) != 0 ||
        _ZYRTPIPC_recv_uint16(filter, 0, &head->operation_id) != 0 ||
        _ZYRTPIPC_recv_uint32(filter, 0, &head->data_type) != 0) {
        return ZYRTPIPC_ERROR_TRACE(kDataTag);
    }
    return 0;
}

// For a head that was already read: copies it and leaves the filter alone.
int _ZYRTPIPC_load_Data(ZYRTPIPC_FILTER*, __ZYRTPIPC_DATA* head, const __ZYRTPIPC_DATA* given) {
    if (head == nullptr || given == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kDataTag, EINVAL);
    *head = *given;
    return 0;
}

int ZYRTPIPC_recv_Data(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_DATA* head) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kDataTag, EINVAL);
    // A null head is caught inside the lock, by _ZYRTPIPC_recv_Data, and comes back as -1 with
    // EINVAL.
    return _ZYRTPIPC_POSIX_locked(filter, false, [&] { return _ZYRTPIPC_recv_Data(filter, head); });
}

}  // extern "C"
