#include "zyrtpipc/cmd/operation/create_group.h"

#include "zyrtpipc/cmd/_command.h"

namespace {
const char kTag[] = "zyrtpipc/_impl/cmd/operation/_io";
}  // namespace

ZYRTPIPC_DEFINE_FIELD_FUNCTIONS(OperationCreate, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE,
                                ZYRTPIPC_FIELDS_OPERATION_CREATE_COMMON)

extern "C" {

int _ZYRTPIPC_CmdReqOperationCreateConstruct(__ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group, uint32_t cmdId) {
    if (group == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kTag, EINVAL);
    if (_ZYRTPIPC_CmdReqOperationConstruct(&group->operation, cmdId) != 0) return ZYRTPIPC_ERROR_TRACE(kTag);
    return OperationCreateConstructFields(group);
}

void _ZYRTPIPC_CmdReqOperationCreateDestruct(__ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group) {
    if (group == nullptr) return;
    OperationCreateDestructFields(group);
    _ZYRTPIPC_CmdReqOperationDestruct(&group->operation);
}

int _ZYRTPIPC_send_CmdReqOperationCreate(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group) {
    if (filter == nullptr || group == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kTag, EINVAL);
    if (_ZYRTPIPC_send_CmdReqOperation(filter, &group->operation) != 0) return ZYRTPIPC_ERROR_TRACE(kTag);
    return OperationCreateSendFields(filter, group);
}

int _ZYRTPIPC_recv_CmdReqOperationCreate(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group,
                                         const __ZYRTPIPC_CMD_REQ* given) {
    if (filter == nullptr || group == nullptr) return ZYRTPIPC_SET_LAST_ERROR(kTag, EINVAL);
    if (_ZYRTPIPC_recv_CmdReqOperation(filter, &group->operation, given) != 0) return ZYRTPIPC_ERROR_TRACE(kTag);
    return OperationCreateRecvFields(filter, group);
}

}  // extern "C"
