#pragma once

#include <cstdint>

// The C table through which the session reaches one half of an operation.
// It sits in the session layer because the session calls it; the operations
// above make it (engine/operations/driver/VuriSessionDriverHandle.h) and fill it
// (engine/operations/driver/VuriSessionDriverCallback.h gives every callback its
// shape). The session only passes the message pointers along.

namespace sefo::_rt {
class SefoException;
}

namespace _zyr::proto::msg {
class ZyrpWelcomeMessage;
class ZyrpHelloMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpFileSyncRequestMessage;
class ZyrpFileSyncResponseMessage;
class ZyrpDataChunkMessage;
class ZyrpTextBlockMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto::evt {
class ZyrpEvent;
}

// What a callback returns.
enum : int {
    ZFMP_SESS_DRIVER_HANDLED_ = 0,
    // The operation does not handle this kind; also what an empty word means.
    ZFMP_SESS_DRIVER_NOT_HANDLED_ = 127,
    // The half threw; a heap copy of its exception came back through the
    // last argument.
    ZFMP_SESS_DRIVER_THROWN_ = 128,
    // The context, the exception slot or the result slot was null.
    ZFMP_SESS_DRIVER_BAD_ARGUMENT_ = 129,
    // The session side's own answer: no table is loaded or its context is
    // null.
    ZFMP_SESS_DRIVER_NOT_LOADED_ = 254,
};

extern "C" {

typedef sefo::_rt::SefoException* ZFMP_SESS_EXCEPTION;

typedef int (*ZFMP_SESS_QUERY_FN)(void* context, bool* result, ZFMP_SESS_EXCEPTION* exception);
typedef int (*ZFMP_SESS_NOTICE_FN)(void* context, ZFMP_SESS_EXCEPTION* exception);
// The nine out-slots in the table's own order: FILE RESPONSE and the two sync
// kinds come before DATA CHUNK here.
typedef int (*ZFMP_SESS_NEXT_MESSAGE_FN)(void* context, _zyr::proto::msg::ZyrpRequestMessage** request,
                                         _zyr::proto::msg::ZyrpResponseMessage** response,
                                         _zyr::proto::msg::ZyrpFileRequestMessage** fileRequest,
                                         _zyr::proto::msg::ZyrpFileResponseMessage** fileResponse,
                                         _zyr::proto::msg::ZyrpFileSyncRequestMessage** fileSyncRequest,
                                         _zyr::proto::msg::ZyrpFileSyncResponseMessage** fileSyncResponse,
                                         _zyr::proto::msg::ZyrpDataChunkMessage** dataChunk,
                                         _zyr::proto::msg::ZyrpTextBlockMessage** textBlock,
                                         _zyr::proto::msg::ZyrpSignalMessage** signal, ZFMP_SESS_EXCEPTION* exception);
typedef int (*ZFMP_SESS_WAIT_FN)(void* context, unsigned int waitMicroseconds, ZFMP_SESS_EXCEPTION* exception);
// The session's wake-up for its sending thread, which an adapter calls
// (under its own lock) on each change that may give the sender something to
// send; it takes no lock but its own and returns at once.
typedef void (*ZFMP_SESS_WAKE_FN)(void* wakeContext);
// Hands the adapter that wake-up, or with a null wake takes it back.
typedef int (*ZFMP_SESS_SET_WAKE_FN)(void* context, ZFMP_SESS_WAKE_FN wake, void* wakeContext,
                                     ZFMP_SESS_EXCEPTION* exception);
typedef int (*ZFMP_SESS_NEXT_EVENT_FN)(void* context, _zyr::proto::evt::ZyrpEvent** event,
                                       ZFMP_SESS_EXCEPTION* exception);
// One type per kind of message handed to a complete, fail or notify word.
#define ZFMP_SESS_KIND_FN(name, type) typedef int (*name)(void* context, type* message, ZFMP_SESS_EXCEPTION* exception)
ZFMP_SESS_KIND_FN(ZFMP_SESS_WELCOME_FN, _zyr::proto::msg::ZyrpWelcomeMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_HELLO_FN, _zyr::proto::msg::ZyrpHelloMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_REQUEST_FN, _zyr::proto::msg::ZyrpRequestMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_RESPONSE_FN, _zyr::proto::msg::ZyrpResponseMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_FILE_REQUEST_FN, _zyr::proto::msg::ZyrpFileRequestMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_DATA_CHUNK_FN, _zyr::proto::msg::ZyrpDataChunkMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_FILE_RESPONSE_FN, _zyr::proto::msg::ZyrpFileResponseMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_FILE_SYNC_REQUEST_FN, _zyr::proto::msg::ZyrpFileSyncRequestMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_FILE_SYNC_RESPONSE_FN, _zyr::proto::msg::ZyrpFileSyncResponseMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_TEXT_BLOCK_FN, _zyr::proto::msg::ZyrpTextBlockMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_SIGNAL_FN, _zyr::proto::msg::ZyrpSignalMessage);
ZFMP_SESS_KIND_FN(ZFMP_SESS_EVENT_FN, _zyr::proto::evt::ZyrpEvent);
#undef ZFMP_SESS_KIND_FN

// 46 pointer-size words: the half's session adapter, then 45 callbacks. A
// word may be null; the caller treats it as "not handled".
//
// The documented table ends with notifyEvent at word 43. Words 44 and 45
// are this system's own: the session's sending thread waits for a message
// inside the adapter of an operation whose half is still at work
// (waitForNextMessage), and that wait wakes only on its own adapter's
// changes. A message the session makes itself (the answer to a NOP or to a
// FIN, a negotiation message, a pause) wakes nothing there, so it waited out
// that half's idle bound of up to a quarter of a second: the session calls
// wakeForNextMessage (word 44) on each such change. A message that another
// operation queued waited out the whole wait as well: with setSenderWake
// (word 45) the session hands every adapter one wake-up that each calls on
// its own changes, and the sender waits on that when several operations
// are at work. The first 44 words keep their places and meaning.
typedef struct _ZFMP_SESS_DRIVER {
    void* context;
    ZFMP_SESS_QUERY_FN isNotAnyMoreRequestesPerformed;
    ZFMP_SESS_QUERY_FN isNotAnyMoreRequestesArizes;
    ZFMP_SESS_NOTICE_FN noTransportWorkAnyMore;
    ZFMP_SESS_NOTICE_FN noFurtherNotification;
    ZFMP_SESS_NEXT_MESSAGE_FN nextMessage;
    ZFMP_SESS_WAIT_FN waitForNextMessage;
    ZFMP_SESS_NEXT_EVENT_FN nextEvent;

    ZFMP_SESS_WELCOME_FN completeWelcome;
    ZFMP_SESS_HELLO_FN completeHello;
    ZFMP_SESS_REQUEST_FN completeRequest;
    ZFMP_SESS_RESPONSE_FN completeResponse;
    ZFMP_SESS_FILE_REQUEST_FN completeFileRequest;
    ZFMP_SESS_DATA_CHUNK_FN completeDataChunk;
    ZFMP_SESS_FILE_RESPONSE_FN completeFileResponse;
    ZFMP_SESS_FILE_SYNC_REQUEST_FN completeFileSyncRequest;
    ZFMP_SESS_FILE_SYNC_RESPONSE_FN completeFileSyncResponse;
    ZFMP_SESS_TEXT_BLOCK_FN completeTextBlock;
    ZFMP_SESS_SIGNAL_FN completeSignal;
    ZFMP_SESS_EVENT_FN completeEvent;

    ZFMP_SESS_WELCOME_FN failWelcome;
    ZFMP_SESS_HELLO_FN failHello;
    ZFMP_SESS_REQUEST_FN failRequest;
    ZFMP_SESS_RESPONSE_FN failResponse;
    ZFMP_SESS_FILE_REQUEST_FN failFileRequest;
    ZFMP_SESS_DATA_CHUNK_FN failDataChunk;
    ZFMP_SESS_FILE_RESPONSE_FN failFileResponse;
    ZFMP_SESS_FILE_SYNC_REQUEST_FN failFileSyncRequest;
    ZFMP_SESS_FILE_SYNC_RESPONSE_FN failFileSyncResponse;
    ZFMP_SESS_TEXT_BLOCK_FN failTextBlock;
    ZFMP_SESS_SIGNAL_FN failSignal;
    ZFMP_SESS_EVENT_FN failEvent;

    ZFMP_SESS_WELCOME_FN notifyWelcome;
    ZFMP_SESS_HELLO_FN notifyHello;
    ZFMP_SESS_REQUEST_FN notifyRequest;
    ZFMP_SESS_RESPONSE_FN notifyResponse;
    ZFMP_SESS_FILE_REQUEST_FN notifyFileRequest;
    ZFMP_SESS_DATA_CHUNK_FN notifyDataChunk;
    ZFMP_SESS_FILE_RESPONSE_FN notifyFileResponse;
    ZFMP_SESS_FILE_SYNC_REQUEST_FN notifyFileSyncRequest;
    ZFMP_SESS_FILE_SYNC_RESPONSE_FN notifyFileSyncResponse;
    ZFMP_SESS_TEXT_BLOCK_FN notifyTextBlock;
    ZFMP_SESS_SIGNAL_FN notifySignal;
    ZFMP_SESS_EVENT_FN notifyEvent;

    // Ends the current wait of waitForNextMessage at once, or the next one
    // when none is under way.
    ZFMP_SESS_NOTICE_FN wakeForNextMessage;
    // From now on the adapter calls wake(wakeContext) on each change that
    // may give the session's sender something to send, until it is handed
    // a null wake.
    ZFMP_SESS_SET_WAKE_FN setSenderWake;
} _ZFMP_SESS_DRIVER;

}  // extern "C"

static_assert(sizeof(_ZFMP_SESS_DRIVER) == 46 * sizeof(void*), "the driver table is 46 words");
