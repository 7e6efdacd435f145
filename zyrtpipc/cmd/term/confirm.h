#pragma once
// The engine's questions while a terminal connects: accept an unknown host
// key, a user name, a password or passphrase. The engine sends the request,
// the client answers with a response of the same command id, sequence and
// terminal id. User names and secrets here are never logged.
#include "zyrtpipc/cmd/command.h"

#define ZYRTPIPC_CMD_ID_TERM_CONFIRM_KNOWN_HOST 0x01020100u
#define ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER 0x01020200u
#define ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE 0x01020300u

// The credentials an HTTP proxy asks for travel as a passphrase question
// with this prompt: the host name is the proxy's address, the pre-prompt
// names it and its realm, and the answer is the user name, ":" and the
// password (the form the proxy's Basic and Digest answers are built from).
#define ZYRTPIPC_TERM_CONFIRM_PROXY_PROMPT "Password for the proxy:"

#define ZYRTPIPC_FIELDS_TERM_CONFIRM_KNOWN_HOST(F) \
    F(NTS, hostname)                               \
    F(NTS, finger_print_alg)                       \
    F(NTS, finger_print)                           \
    F(Bool, new_unknown_host_key)                  \
    F(Bool, hit_alternative_known_host_key)
#define ZYRTPIPC_FIELDS_TERM_CONFIRM_KNOWN_HOST_ANSWER(F) F(Bool, accepted)
#define ZYRTPIPC_FIELDS_TERM_CONFIRM_USER(F) F(NTS, hostname)
#define ZYRTPIPC_FIELDS_TERM_CONFIRM_USER_ANSWER(F) F(NTS, username)
#define ZYRTPIPC_FIELDS_TERM_CONFIRM_PASSPHRASE(F) \
    F(NTS, hostname)                               \
    F(NTS, username)                               \
    F(NTS, prompt_message)                         \
    F(NTS, pre_prompt_message)
#define ZYRTPIPC_FIELDS_TERM_CONFIRM_PASSPHRASE_ANSWER(F) F(NTS, passphrase)

extern "C" {
ZYRTPIPC_DECLARE_COMMAND(CmdReqTermConfirmKnownHost, __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_KNOWN_HOST, CmdReqTerm,
                         ZYRTPIPC_FIELDS_TERM_CONFIRM_KNOWN_HOST)
ZYRTPIPC_DECLARE_COMMAND(CmdRespTermConfirmKnownHost, __ZYRTPIPC_CMD_RESP_TERM_CONFIRM_KNOWN_HOST, CmdRespTerm,
                         ZYRTPIPC_FIELDS_TERM_CONFIRM_KNOWN_HOST_ANSWER)
ZYRTPIPC_DECLARE_COMMAND(CmdReqTermConfirmUser, __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_USER, CmdReqTerm,
                         ZYRTPIPC_FIELDS_TERM_CONFIRM_USER)
ZYRTPIPC_DECLARE_COMMAND(CmdRespTermConfirmUser, __ZYRTPIPC_CMD_RESP_TERM_CONFIRM_USER, CmdRespTerm,
                         ZYRTPIPC_FIELDS_TERM_CONFIRM_USER_ANSWER)
ZYRTPIPC_DECLARE_COMMAND(CmdReqTermConfirmPassphrase, __ZYRTPIPC_CMD_REQ_TERM_CONFIRM_PASSPHRASE, CmdReqTerm,
                         ZYRTPIPC_FIELDS_TERM_CONFIRM_PASSPHRASE)
ZYRTPIPC_DECLARE_COMMAND(CmdRespTermConfirmPassphrase, __ZYRTPIPC_CMD_RESP_TERM_CONFIRM_PASSPHRASE, CmdRespTerm,
                         ZYRTPIPC_FIELDS_TERM_CONFIRM_PASSPHRASE_ANSWER)
}  // extern "C"
