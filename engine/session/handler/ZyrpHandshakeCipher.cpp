/*
 * Turns a request or response into an encrypted secure message and back by running the message's
 * ordinary send and receive code through a filter. The filter carries the state between the steps:
 * sending leaves the sealed message in its encryption filter, and opening first places the secure
 * message in its decryption filter, then reads from it. The public functions only choose the
 * message type and, for opening, the header check that goes with it. Framing errors reach the
 * caller as ZyrpException, and the clazz argument labels what is thrown here.
 */
#include "engine/session/handler/ZyrpHandshakeCipher.h"

#include <memory>

#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto {

using msg::ZyrpMessageException;
using msg::ZyrpMessageHeader;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;
using msg::ZyrpSecureMessage;
using msg::filter::ZyrpMessageIOFilter;

namespace {

// Works for a message type that has s_send. A missing message is reported before a missing filter
// or encryption filter, and nothing is sent in either case.
template <class M>
ZyrpSecureMessage* sealMessage(ZyrpMessageIOFilter* filter, M* message, const char* clazz) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
    if (filter == nullptr || filter->getEncryptionFilter() == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
    }
    try {
        // Sending returns nothing here; the sealed result is collected in the encryption filter
        // and fetched with takeEncrypted below.
        message->s_send(filter);
    } catch (const ZyrpMessageException& e) {
        throw ZyrpException(clazz, __LINE__, &e, 0);
    }
    return filter->getEncryptionFilter()->takeEncrypted();
}

// The member pointer is the header test for the expected kind, so one body serves requests and
// responses.
template <class M>
M* openMessage(ZyrpMessageIOFilter* filter, ZyrpSecureMessage* secure, bool (ZyrpMessageHeader::*is)() const,
               const char* clazz) {
    if (secure == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
    // Unlike in sealing, a null filter gives a ZyrpException here; only a missing decryption
    // filter is an illegal state.
    if (filter == nullptr) throw ZyrpException(clazz, __LINE__, "No filter to decrypt a message.", 0);
    if (filter->getDecryptionFilter() == nullptr) throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
    try {
        // This has to come before the first s_recv, which reads its bytes through this filter.
        filter->getDecryptionFilter()->setEncrypted(secure);
        std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
        bool ended = false;
        header->s_recv(filter, &ended);
        if (ended) throw ZyrpException(clazz, __LINE__, "Unexpected end of stream in decrypting message.", 0);
        // The kind is known only once the header is decrypted, and it must be checked before M is
        // built from that header.
        if (!((*header).*is)()) throw ZyrpException(clazz, __LINE__, "Unexpected message in a secure message.", 0);
        std::unique_ptr<M> message(M::createInstance(header.get()));
        // The header is let go only after createInstance has returned: if that throws, the header
        // is still freed here. From then on the message is what refers to it, and the unique_ptr
        // frees the message if reading its body throws.
        header.release();
        message->s_recv(filter);
        return message.release();
    } catch (const ZyrpMessageException& e) {
        throw ZyrpException(clazz, __LINE__, &e, 0);
    }
}

}  // namespace

ZyrpSecureMessage* ZyrpHandshakeCipher::seal(ZyrpMessageIOFilter* filter, ZyrpRequestMessage* message,
                                             const char* clazz) {
    return sealMessage(filter, message, clazz);
}

ZyrpSecureMessage* ZyrpHandshakeCipher::seal(ZyrpMessageIOFilter* filter, ZyrpResponseMessage* message,
                                             const char* clazz) {
    return sealMessage(filter, message, clazz);
}

ZyrpResponseMessage* ZyrpHandshakeCipher::openResponse(ZyrpMessageIOFilter* filter, ZyrpSecureMessage* secure,
                                                       const char* clazz) {
    // The template argument and the header test must name the same kind, since nothing else ties
    // them together.
    return openMessage<ZyrpResponseMessage>(filter, secure, &ZyrpMessageHeader::isResponse, clazz);
}

ZyrpRequestMessage* ZyrpHandshakeCipher::openRequest(ZyrpMessageIOFilter* filter, ZyrpSecureMessage* secure,
                                                     const char* clazz) {
    return openMessage<ZyrpRequestMessage>(filter, secure, &ZyrpMessageHeader::isRequest, clazz);
}

}  // namespace _zyr::proto
