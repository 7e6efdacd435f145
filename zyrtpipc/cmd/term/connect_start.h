#pragma once
// Connect-start: every parameter of a terminal's session in one request
// (address, algorithm lists, certificate and host-key policy,
// authentication, transport, compression, WebSocket and proxy settings,
// environment modifiers, speed limits). The response is the terminal
// response head alone. `username`, `passphrase`, `ws_proxy` and
// `ws_proxy_bypass_list` are never logged.
#include "zyrtpipc/cmd/command.h"

#define ZYRTPIPC_CMD_ID_TERM_CONNECT_START 0x01030100u

#define ZYRTPIPC_FIELDS_CONNECT_START(F)          \
    F(NTS, host)                                  \
    F(Uint16, port)                               \
    F(SeqUint16, transport_char_encoding)         \
    F(SeqUint16, digest_method)                   \
    F(SeqUint16, crypt_method)                    \
    F(Uint32, transport_timeout)                  \
    F(Bool, require_server_cert_security)         \
    F(Bool, reject_fallback_server_cert_security) \
    F(Bool, ocsp_revocation_enabled)              \
    F(Uint32, strict_host_key_checking)           \
    F(Bool, local_password_authentication)        \
    F(Bool, pam_authentication)                   \
    F(Bool, win_logon_user_authentication)        \
    F(Bool, pub_key_authentication)               \
    F(Bool, reserved_flag)                        \
    F(Uint32, transport_protocol)                 \
    F(Bool, compress)                             \
    F(Bool, compress_header)                      \
    F(Bool, compress_content)                     \
    F(Uint32, compress_level)                     \
    F(NTS, private_key_search_dir)                \
    F(NTS, private_key_file)                      \
    F(NTS, username)                              \
    F(NTS, passphrase)                            \
    F(Bool, ssh_key_agent)                        \
    F(Bool, private_key_file_bound_agent)         \
    F(Uint16, kelv_port)                          \
    F(NTS, kelv_cong_control)                     \
    F(Uint64, kelv_sending_buffer_size)           \
    F(Uint64, kelv_receiving_buffer_size)         \
    F(Uint32, kelv_mss)                           \
    F(Bool, kelv_pace_control)                    \
    F(Bool, ws_no_secure)                         \
    F(Bool, wss_no_check_cert)                    \
    F(Bool, ws_proxy_direct)                      \
    F(NTS, ws_proxy)                              \
    F(NTS, ws_proxy_bypass_list)                  \
    F(Bool, ignore_cert_cn_invalid)               \
    F(Bool, ignore_cert_date_and_time_invalid)    \
    F(Bool, ignore_unknown_ca)                    \
    F(Bool, ignore_revocation)                    \
    F(SeqNTS, env_var_mods)                       \
    F(Uint64, bandwidth_limitation_send)          \
    F(Uint64, bandwidth_limitation_recv)          \
    F(Uint32, mcd)

extern "C" {
ZYRTPIPC_DECLARE_COMMAND(CmdReqTermConnectStart, __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START, CmdReqTerm,
                         ZYRTPIPC_FIELDS_CONNECT_START)
ZYRTPIPC_DECLARE_COMMAND(CmdRespTermConnectStart, __ZYRTPIPC_CMD_RESP_TERM_CONNECT_START, CmdRespTerm,
                         ZYRTPIPC_FIELDS_NONE)
}  // extern "C"
