/*
 * Turns a list of fields into the functions that build, free, send and receive one command. FIELDS
 * is itself a macro: it is called with one of the ZYRTPIPC_FIELD_ macros below and applies it to
 * each entry, which yields one statement per field inside a Stem##...Fields helper. Overload
 * resolution then picks the data argument's function from the member's type. The outer functions
 * put the head around these helpers: it is constructed, sent and received before the fields and
 * destructed after them. The list's order is therefore also the order on the wire, and both ends
 * must agree on it.
 */
#pragma once
// The six functions of a command, generated from its field list: every
// field constructed unset, sent and received strictly in list order, the
// first failing field ending the call.
#include <cstdlib>
#include <cstring>

#include "zyrtpipc/_impl/cmd.h"
#include "zyrtpipc/_impl/trace.h"
#include "zyrtpipc/_posix/io.h"
#include "zyrtpipc/cmd/command.h"

namespace zyrtpipc_cmd {

// One overload per field type: the data arguments' own functions.
#define ZYRTPIPC_FIELD_OVERLOADS(T)                                          \
    inline int fieldConstruct(ZYRTPIPC_DataArg##T* a) {                      \
        return ZYRTPIPC_DataArg##T##Construct(a);                            \
    }                                                                        \
    inline void fieldDestruct(ZYRTPIPC_DataArg##T* a) {                      \
        ZYRTPIPC_DataArg##T##Destruct(a);                                    \
    }                                                                        \
    inline int fieldSend(ZYRTPIPC_FILTER* f, const ZYRTPIPC_DataArg##T* a) { \
        return ZYRTPIPC_send_DataArg##T(f, a);                               \
    }                                                                        \
    inline int fieldRecv(ZYRTPIPC_FILTER* f, ZYRTPIPC_DataArg##T* a) {       \
        return ZYRTPIPC_recv_DataArg##T(f, a, nullptr);                      \
    }
// Bool, for example, yields fieldSend for a ZYRTPIPC_DataArgBool pointer, which calls
// ZYRTPIPC_send_DataArgBool. A new field type needs a line here and its four functions under names
// of this pattern; without the line, a command that uses the type does not compile. The receive
// overload passes nullptr as the last argument, so a field is received without anything given in
// advance. The functions are inline because several source files may include this header.
ZYRTPIPC_FIELD_OVERLOADS(Bool)
ZYRTPIPC_FIELD_OVERLOADS(Uint8)
ZYRTPIPC_FIELD_OVERLOADS(Uint16)
ZYRTPIPC_FIELD_OVERLOADS(Uint32)
ZYRTPIPC_FIELD_OVERLOADS(Uint64)
ZYRTPIPC_FIELD_OVERLOADS(Float)
ZYRTPIPC_FIELD_OVERLOADS(Double)
ZYRTPIPC_FIELD_OVERLOADS(Bytes)
ZYRTPIPC_FIELD_OVERLOADS(NTS)
ZYRTPIPC_FIELD_OVERLOADS(Tm)
ZYRTPIPC_FIELD_OVERLOADS(SeqUint16)
ZYRTPIPC_FIELD_OVERLOADS(SeqNTS)
ZYRTPIPC_FIELD_OVERLOADS(NormalSeqNTS)
#undef ZYRTPIPC_FIELD_OVERLOADS

}  // namespace zyrtpipc_cmd

// T is not used in these four macros: the member's declared type alone selects the overload. The
// return leaves the Fields helper at the first failure, and nothing is undone there. With fields
// A, B and C and a failure in B, C is still all zero from the memset in Construct. Create then
// runs Destruct over A, B, C and the head before it frees the memory, so each field's destruct
// function has to accept a zeroed field. Whoever calls Construct on memory of its own has to do
// that clean-up itself.
#define ZYRTPIPC_FIELD_CONSTRUCT(T, name) \
    if (zyrtpipc_cmd::fieldConstruct(&command->name) != 0) return -1;
// There is no result to check, so every field is reached, in list order, and the head follows.
// Destruct leaves the memory of the command itself alone, while Release also frees it: a command
// from Create goes to Release, and one constructed in place, on the stack for instance, goes to
// Destruct only. Release accepts null, since Destruct returns at once and free ignores it.
#define ZYRTPIPC_FIELD_DESTRUCT(T, name) zyrtpipc_cmd::fieldDestruct(&command->name);
// Expects variables called filter and command in the function around it. The return leaves only
// the SendFields helper, not the corked call that runs it, so the uncork still happens and the
// cork depth stays balanced when a field fails. Head and fields up to 16384 bytes in all gather
// into a single write; a longer command leaves in several, in the same order. Neither the
// generated send function nor the cork takes the send lock, so threads that share a filter have to
// be kept apart by the caller.
#define ZYRTPIPC_FIELD_SEND(T, name) \
    if (zyrtpipc_cmd::fieldSend(filter, &command->name) != 0) return -1;
// Runs after the head has been received; given is passed to the head alone. The generated receive
// function does not construct the command, and a failure does not destruct it: fields before the
// failing one keep what they received, and the command is still the caller's to destruct or
// release. Bytes already consumed are not put back, so the same command can't be read again from
// its start. When givenRequired is set, a null given is refused before the first byte is read.
#define ZYRTPIPC_FIELD_RECV(T, name) \
    if (zyrtpipc_cmd::fieldRecv(filter, &command->name) != 0) return -1;

// The fields of a structure, after its head.
#define ZYRTPIPC_DEFINE_FIELD_FUNCTIONS(Stem, Struct, FIELDS)              \
    namespace {                                                            \
    int Stem##ConstructFields(Struct* command) {                           \
        (void)command;                                                     \
        FIELDS(ZYRTPIPC_FIELD_CONSTRUCT)                                   \
        return 0;                                                          \
    }                                                                      \
    void Stem##DestructFields(Struct* command) {                           \
        (void)command;                                                     \
        FIELDS(ZYRTPIPC_FIELD_DESTRUCT)                                    \
    }                                                                      \
    int Stem##SendFields(ZYRTPIPC_FILTER* filter, const Struct* command) { \
        (void)filter;                                                      \
        (void)command;                                                     \
        FIELDS(ZYRTPIPC_FIELD_SEND)                                        \
        return 0;                                                          \
    }                                                                      \
    int Stem##RecvFields(ZYRTPIPC_FILTER* filter, Struct* command) {       \
        (void)filter;                                                      \
        (void)command;                                                     \
        FIELDS(ZYRTPIPC_FIELD_RECV)                                        \
        return 0;                                                          \
    }                                                                      \
    }

// givenRequired: a receive function that refuses a null head (EINVAL).
#define ZYRTPIPC_DEFINE_COMMAND(Stem, Struct, Head, cmdId, FIELDS, ioTag, tag, givenRequired)                     \
    ZYRTPIPC_DEFINE_FIELD_FUNCTIONS(Stem, Struct, FIELDS)                                                         \
    extern "C" {                                                                                                  \
    int ZYRTPIPC_##Stem##Construct(Struct* command) {                                                             \
        if (command == nullptr) return ZYRTPIPC_SET_LAST_ERROR(tag, EINVAL);                                      \
        std::memset(command, 0, sizeof(*command));                                                                \
        if (_ZYRTPIPC_##Head##Construct(&command->head, cmdId) != 0 || Stem##ConstructFields(command) != 0) {     \
            return ZYRTPIPC_ERROR_TRACE(tag);                                                                     \
        }                                                                                                         \
        return 0;                                                                                                 \
    }                                                                                                             \
    void ZYRTPIPC_##Stem##Destruct(Struct* command) {                                                             \
        if (command == nullptr) return;                                                                           \
        Stem##DestructFields(command);                                                                            \
        _ZYRTPIPC_##Head##Destruct(&command->head);                                                               \
    }                                                                                                             \
    Struct* ZYRTPIPC_Create##Stem(void) {                                                                         \
        auto* command = static_cast<Struct*>(std::calloc(1, sizeof(Struct)));                                     \
        if (command == nullptr) {                                                                                 \
            ZYRTPIPC_SET_LAST_ERROR(tag, ENOMEM);                                                                 \
            return nullptr;                                                                                       \
        }                                                                                                         \
        if (ZYRTPIPC_##Stem##Construct(command) != 0) {                                                           \
            ZYRTPIPC_ERROR_TRACE(tag);                                                                            \
            ZYRTPIPC_##Stem##Destruct(command);                                                                   \
            std::free(command);                                                                                   \
            return nullptr;                                                                                       \
        }                                                                                                         \
        return command;                                                                                           \
    }                                                                                                             \
    void ZYRTPIPC_Release##Stem(Struct* command) {                                                                \
        ZYRTPIPC_##Stem##Destruct(command);                                                                       \
        std::free(command);                                                                                       \
    }                                                                                                             \
    int ZYRTPIPC_send_##Stem(ZYRTPIPC_FILTER* filter, const Struct* command) {                                    \
        if (filter == nullptr || command == nullptr) return ZYRTPIPC_SET_LAST_ERROR(ioTag, EINVAL);               \
        return _ZYRTPIPC_POSIX_corked(filter, [&] {                                                               \
            if (_ZYRTPIPC_send_##Head(filter, &command->head) != 0) return ZYRTPIPC_ERROR_TRACE(ioTag);           \
            return Stem##SendFields(filter, command);                                                             \
        });                                                                                                       \
    }                                                                                                             \
    int ZYRTPIPC_recv_##Stem(ZYRTPIPC_FILTER* filter, Struct* command, const ZYRTPIPC_GIVEN_TYPE_##Head* given) { \
        if (filter == nullptr || command == nullptr || ((givenRequired) && given == nullptr)) {                   \
            return ZYRTPIPC_SET_LAST_ERROR(ioTag, EINVAL);                                                        \
        }                                                                                                         \
        if (_ZYRTPIPC_recv_##Head(filter, &command->head, given) != 0) return ZYRTPIPC_ERROR_TRACE(ioTag);        \
        return Stem##RecvFields(filter, command);                                                                 \
    }                                                                                                             \
    }
