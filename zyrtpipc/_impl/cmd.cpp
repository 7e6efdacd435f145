/*
 * Builds, sends, receives and copies the request and response heads, and the family heads that put
 * a terminal id and an operation id behind them. A plain head travels as cmd_id (uint32) and seq
 * (uint16), and a response adds result (uint16); the family ids follow as uint16 elements. The
 * family functions are generated by a macro over three templates, which use overloads and
 * compile-time member checks to pick the right head and ids. Failures return -1 and leave a trace
 * line at each level they pass through. The exported receive functions at the end run the
 * lock-free ones under the filter's lock.
 */
#include "zyrtpipc/_impl/cmd.h"

#include <cstring>

#include "zyrtpipc/_impl/_io.h"
#include "zyrtpipc/_impl/trace.h"
#include "zyrtpipc/_posix/io.h"

namespace {

// The two tags show at which level a call failed. When a family send fails on seq, the log gets a
// line with kHeadTag first and then one with kFamilyTag.
const char kHeadTag[] = "zyrtpipc/_impl/_io";
const char kFamilyTag[] = "zyrtpipc/_impl/cmd/_io";

// Turns any nonzero result into -1 and logs it, so callers can pass the result on without tracing
// it again.
int sendId(ZYRTPIPC_FILTER* filter, uint16_t id) {
    return _ZYRTPIPC_send_uint16(filter, id, 0) == 0 ? 0 : ZYRTPIPC_ERROR_TRACE(kFamilyTag);
}

int recvId(ZYRTPIPC_FILTER* filter, uint16_t* id) {
    return _ZYRTPIPC_recv_uint16(filter, 0, id) == 0 ? 0 : ZYRTPIPC_ERROR_TRACE(kFamilyTag);
}

// The family ids after the head: none, the terminal id, or the terminal and
// the operation id.
int sendIds(ZYRTPIPC_FILTER*, const __ZYRTPIPC_CMD_REQ_PROC*) {
    // A proc head has no ids to send. For this type the plain overload wins over the template
    // below, which would read term_id.
    return 0;
}
int sendIds(ZYRTPIPC_FILTER*, const __ZYRTPIPC_CMD_RESP_PROC*) {
    return 0;
}
template <typename Head>
int sendIds(ZYRTPIPC_FILTER* filter, const Head* head) {
    // The check is made at compile time for each Head type, and the branch not taken is discarded,
    // so a head without operation_id still compiles. An operation head sends term_id and then
    // operation_id; a terminal head sends term_id alone.
    if constexpr (requires { head->operation_id; }) {
        // The -1 needs no trace because sendId has already logged the failure. If the second id
        // fails, the first has already been sent.
        return sendId(filter, head->term_id) == 0 ? sendId(filter, head->operation_id) : -1;
    } else {
        return sendId(filter, head->term_id);
    }
}
// Must mirror the sendIds overloads: an id read but not sent would consume the element that
// follows the head.
int recvIds(ZYRTPIPC_FILTER*, __ZYRTPIPC_CMD_REQ_PROC*) {
    return 0;
}
int recvIds(ZYRTPIPC_FILTER*, __ZYRTPIPC_CMD_RESP_PROC*) {
    return 0;
}
template <typename Head>
int recvIds(ZYRTPIPC_FILTER* filter, Head* head) {
    // Same member check and same order as in sendIds. If operation_id fails, term_id has already
    // been overwritten.
    if constexpr (requires { head->operation_id; }) {
        return recvId(filter, &head->term_id) == 0 ? recvId(filter, &head->operation_id) : -1;
    } else {
        return recvId(filter, &head->term_id);
    }
}

// This overload set lets the templates below treat requests and responses alike: the type of the
// head that commandHead returns decides which function runs.
int constructHead(__ZYRTPIPC_CMD_REQ* head, uint32_t cmdId) {
    return _ZYRTPIPC_CmdReqConstruct(head, cmdId);
}
int constructHead(__ZYRTPIPC_CMD_RESP* head, uint32_t cmdId) {
    return _ZYRTPIPC_CmdRespConstruct(head, cmdId);
}
int sendHead(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ* head) {
    return _ZYRTPIPC_send_CmdReq(filter, head);
}
int sendHead(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_RESP* head) {
    return _ZYRTPIPC_send_CmdResp(filter, head);
}
int recvHead(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* head, const __ZYRTPIPC_CMD_REQ* given) {
    // A given head means its elements have already been taken from the filter. Reading again would
    // take the family ids for cmd_id and seq, so the head is copied instead.
    return given != nullptr ? _ZYRTPIPC_load_CmdReq(filter, head, given) : _ZYRTPIPC_recv_CmdReq(filter, head);
}
int recvHead(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* head, const __ZYRTPIPC_CMD_RESP* given) {
    return given != nullptr ? _ZYRTPIPC_load_CmdResp(filter, head, given) : _ZYRTPIPC_recv_CmdResp(filter, head);
}

// Returns a reference to the embedded head, named req in some families and resp in the others. It
// must be a reference, since callers write through its address; a copy would lose what was
// received.
template <typename Family>
auto& commandHead(Family* family) {
    if constexpr (requires { family->req; }) {
        return family->req;
    } else {
        return family->resp;
    }
}

template <typename Family>
int familyConstruct(Family* family, uint32_t cmdId) {
    if (family == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kFamilyTag, EINVAL);
    // Clearing comes first, because it also wipes the embedded head; after constructHead it would
    // erase cmd_id. The ids are left at 0 for the caller to fill in.
    std::memset(family, 0, sizeof(*family));
    return constructHead(&commandHead(family), cmdId);
}

template <typename Family>
int familySend(ZYRTPIPC_FILTER* filter, const Family* family) {
    if (filter == nullptr || family == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kFamilyTag, EINVAL);
    // The cast only serves to reach the embedded head. sendHead takes it as const again, so the
    // caller's object isn't written.
    if (sendHead(filter, &commandHead(const_cast<Family*>(family))) != 0) return ZYRTPIPC_ERROR_TRACE(kFamilyTag);
    return sendIds(filter, family);
}

// With given null, everything is read from the filter. With given holding cmd_id 7 and seq 3,
// those values are copied and the first element read is term_id. On failure the family may be
// partly filled, so its contents count only when 0 is returned.
template <typename Family, typename Given>
int familyRecv(ZYRTPIPC_FILTER* filter, Family* family, const Given* given) {
    if (filter == nullptr || family == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kFamilyTag, EINVAL);
    if (recvHead(filter, &commandHead(family), given) != 0) return ZYRTPIPC_ERROR_TRACE(kFamilyTag);
    return recvIds(filter, family);
}

}  // namespace

extern "C" {

int _ZYRTPIPC_CmdReqConstruct(__ZYRTPIPC_CMD_REQ* head, uint32_t cmdId) {
    if (head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    head->cmd_id = cmdId;
    // seq starts at 0. ZYRTPIPC_IsCmdRespOf compares it, so a response must carry the seq of its
    // request to be matched.
    head->seq = 0;
    return 0;
}

void _ZYRTPIPC_CmdReqDestruct(__ZYRTPIPC_CMD_REQ* head) {
    if (head != nullptr) std::memset(head, 0, sizeof(*head));
}

int _ZYRTPIPC_send_CmdReq(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ* head) {
    if (filter == nullptr || head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    // This order is the wire order and must agree with _ZYRTPIPC_recv_CmdReq. The || stops at the
    // first failure, so seq isn't sent after a failed cmd_id.
    if (_ZYRTPIPC_send_uint32(filter, head->cmd_id, 0) != 0 || _ZYRTPIPC_send_uint16(filter, head->seq, 0) != 0) {
        return ZYRTPIPC_ERROR_TRACE(kHeadTag);
    }
    return 0;
}

int _ZYRTPIPC_recv_CmdReq(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* head) {
    if (filter == nullptr || head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    if (_ZYRTPIPC_recv_uint32(filter, 0, &head->cmd_id) != 0 || _ZYRTPIPC_recv_uint16(filter, 0, &head->seq) != 0) {
        return ZYRTPIPC_ERROR_TRACE(kHeadTag);
    }
    return 0;
}

// Reads nothing and ignores the filter; the parameter keeps the signature in line with the receive
// function.
int _ZYRTPIPC_load_CmdReq(ZYRTPIPC_FILTER*, __ZYRTPIPC_CMD_REQ* head, const __ZYRTPIPC_CMD_REQ* given) {
    if (head == nullptr || given == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    *head = *given;
    return 0;
}

int _ZYRTPIPC_CmdRespConstruct(__ZYRTPIPC_CMD_RESP* head, uint32_t cmdId) {
    if (head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    head->cmd_id = cmdId;
    head->seq = 0;
    head->result = 0;
    return 0;
}

void _ZYRTPIPC_CmdRespDestruct(__ZYRTPIPC_CMD_RESP* head) {
    if (head != nullptr) std::memset(head, 0, sizeof(*head));
}

int _ZYRTPIPC_send_CmdResp(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_RESP* head) {
    if (filter == nullptr || head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    if (_ZYRTPIPC_send_uint32(filter, head->cmd_id, 0) != 0 || _ZYRTPIPC_send_uint16(filter, head->seq, 0) != 0 ||
        _ZYRTPIPC_send_uint16(filter, head->result, 0) != 0) {
        return ZYRTPIPC_ERROR_TRACE(kHeadTag);
    }
    return 0;
}

int _ZYRTPIPC_recv_CmdResp(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* head) {
    if (filter == nullptr || head == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    // result is read last, as it is sent last. A failure on it leaves cmd_id and seq already
    // overwritten in head.
    if (_ZYRTPIPC_recv_uint32(filter, 0, &head->cmd_id) != 0 || _ZYRTPIPC_recv_uint16(filter, 0, &head->seq) != 0 ||
        _ZYRTPIPC_recv_uint16(filter, 0, &head->result) != 0) {
        return ZYRTPIPC_ERROR_TRACE(kHeadTag);
    }
    return 0;
}

int _ZYRTPIPC_load_CmdResp(ZYRTPIPC_FILTER*, __ZYRTPIPC_CMD_RESP* head, const __ZYRTPIPC_CMD_RESP* given) {
    if (head == nullptr || given == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    *head = *given;
    return 0;
}

// Generates the four functions of one family. Given must be the plain head of the same kind as the
// family's req or resp member, or recvHead has no matching overload. As the work is done in shared
// templates, a trace line carries the same tag and line number for all families and doesn't tell
// which one failed.
#define ZYRTPIPC_DEFINE_FAMILY_HEAD(Name, Struct, Given)                                   \
    int _ZYRTPIPC_##Name##Construct(Struct* head, uint32_t cmdId) {                        \
        return familyConstruct(head, cmdId);                                               \
    }                                                                                      \
    void _ZYRTPIPC_##Name##Destruct(Struct* head) {                                        \
        if (head != nullptr) std::memset(head, 0, sizeof(*head));                          \
    }                                                                                      \
    int _ZYRTPIPC_send_##Name(ZYRTPIPC_FILTER* filter, const Struct* head) {               \
        return familySend(filter, head);                                                   \
    }                                                                                      \
    int _ZYRTPIPC_recv_##Name(ZYRTPIPC_FILTER* filter, Struct* head, const Given* given) { \
        return familyRecv(filter, head, given);                                            \
    }
ZYRTPIPC_DEFINE_FAMILY_HEAD(CmdReqTerm, __ZYRTPIPC_CMD_REQ_TERM, __ZYRTPIPC_CMD_REQ)
ZYRTPIPC_DEFINE_FAMILY_HEAD(CmdRespTerm, __ZYRTPIPC_CMD_RESP_TERM, __ZYRTPIPC_CMD_RESP)
ZYRTPIPC_DEFINE_FAMILY_HEAD(CmdReqOperation, __ZYRTPIPC_CMD_REQ_OPERATION, __ZYRTPIPC_CMD_REQ)
ZYRTPIPC_DEFINE_FAMILY_HEAD(CmdRespOperation, __ZYRTPIPC_CMD_RESP_OPERATION, __ZYRTPIPC_CMD_RESP)
ZYRTPIPC_DEFINE_FAMILY_HEAD(CmdReqProc, __ZYRTPIPC_CMD_REQ_PROC, __ZYRTPIPC_CMD_REQ)
ZYRTPIPC_DEFINE_FAMILY_HEAD(CmdRespProc, __ZYRTPIPC_CMD_RESP_PROC, __ZYRTPIPC_CMD_RESP)
#undef ZYRTPIPC_DEFINE_FAMILY_HEAD

int ZYRTPIPC_recv_CmdReq(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* head) {
    // The filter is checked before the lock is requested on it; head is checked inside, by the
    // lock-free function. The whole head is read within one locked call rather than one per
    // element.
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    return _ZYRTPIPC_POSIX_locked(filter, false, [&] { return _ZYRTPIPC_recv_CmdReq(filter, head); });
}

int ZYRTPIPC_recv_CmdResp(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* head) {
    if (filter == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kHeadTag, EINVAL);
    return _ZYRTPIPC_POSIX_locked(filter, false, [&] { return _ZYRTPIPC_recv_CmdResp(filter, head); });
}

// Returns 1 or 0, never -1, and a null argument gives 0. result plays no part: request (7, 3)
// matches a response with cmd_id 7 and seq 3 whatever its result, but not one with seq 4.
int ZYRTPIPC_IsCmdRespOf(const __ZYRTPIPC_CMD_REQ* request, const __ZYRTPIPC_CMD_RESP* response) {
    return request != nullptr && response != nullptr && request->cmd_id == response->cmd_id &&
           request->seq == response->seq;
}

}  // extern "C"
