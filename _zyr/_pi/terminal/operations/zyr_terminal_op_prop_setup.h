#pragma once
// Fill the public property set of an operation's kind from its
// operation-create request: every field by the field rule of
// ZyrTerminalProxyPropertyField.h, the kind's list first, then the part every
// operation-create request shares, then the kind's own fields. Each returns
// 0, 22 for a null argument, or the non-zero result of a set-up it calls;
// a setter's exception reaches the caller.
#include <cstdint>

#include "zyrtpipc/cmd/operation/create.h"

namespace zyr::terminal {
class ZyrTerminalChangeAttributeOperationProperties;
class ZyrTerminalChangeWorkingDirectoryOperationProperties;
class ZyrTerminalLinkOperationProperties;
class ZyrTerminalListRawOperationProperties;
class ZyrTerminalMakeDirectoryOperationProperties;
class ZyrTerminalOperationProperties;
class ZyrTerminalPrintWorkingDirectoryOperationProperties;
class ZyrTerminalRemoteOperationOperationProperties;
class ZyrTerminalRemoveOperationProperties;
class ZyrTerminalRenameOperationProperties;
class ZyrTerminalTransferOperationProperties;
}  // namespace zyr::terminal

namespace _zyr::_pi::terminal {

uint16_t zyr_terminal_op_prop_setup(zyr::terminal::ZyrTerminalOperationProperties* props,
                                    const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* request);
uint16_t zyr_terminal_chattr_prop_setup(zyr::terminal::ZyrTerminalChangeAttributeOperationProperties* props,
                                        const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_CHATTR* request);
uint16_t zyr_terminal_cwd_prop_setup(zyr::terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties* props,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_CWD* request);
uint16_t zyr_terminal_link_prop_setup(zyr::terminal::ZyrTerminalLinkOperationProperties* props,
                                      const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LINK* request);
uint16_t zyr_terminal_listraw_prop_setup(zyr::terminal::ZyrTerminalListRawOperationProperties* props,
                                         const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LISTRAW* request);
uint16_t zyr_terminal_mkd_prop_setup(zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties* props,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_MKD* request);
uint16_t zyr_terminal_pwd_prop_setup(zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties* props,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_PWD* request);
uint16_t zyr_terminal_remove_prop_setup(zyr::terminal::ZyrTerminalRemoveOperationProperties* props,
                                        const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_REMOVE* request);
uint16_t zyr_terminal_rename_prop_setup(zyr::terminal::ZyrTerminalRenameOperationProperties* props,
                                        const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_RENAME* request);
// The transfer nested in the request becomes the held transfer only when
// use_transfer is set and true; its set-up's non-zero result is the rop's.
uint16_t zyr_terminal_rop_prop_setup(zyr::terminal::ZyrTerminalRemoteOperationOperationProperties* props,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP* request);
// Also whether the client wants a question about every file (set only on
// the path that returns 0).
uint16_t zyr_terminal_transfer_prop_setup(zyr::terminal::ZyrTerminalTransferOperationProperties* props,
                                          bool& fileFilter,
                                          const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER* request);

}  // namespace _zyr::_pi::terminal
