#pragma once

namespace _zyr::proto::msg {
class ZyrpRequestMessage;
class ZyrpResponseMessage;
class ZyrpSecureMessage;
namespace filter {
class ZyrpMessageIOFilter;
}
}  // namespace _zyr::proto::msg

namespace _zyr::proto {

// The handshake messages after the first RESPONSE travel in SECURE
// envelopes under the session's filters before the channels' stages exist;
// both sides seal and open them here.
class ZyrpHandshakeCipher {
public:
    // The SECURE message (owned by the caller) that the message became; a
    // null message is SefoNullPointerException, a filter without its
    // encryption stage SefoIllegalStateException, a message that cannot be
    // written ZyrpException (reason 0) with the cause.
    static msg::ZyrpSecureMessage* seal(msg::filter::ZyrpMessageIOFilter* filter, msg::ZyrpRequestMessage* message,
                                        const char* clazz);
    static msg::ZyrpSecureMessage* seal(msg::filter::ZyrpMessageIOFilter* filter, msg::ZyrpResponseMessage* message,
                                        const char* clazz);
    // The RESPONSE (or REQUEST) that the SECURE message holds, owned by the
    // caller. A null message is SefoNullPointerException, no filter
    // ZyrpException (reason 0), a filter without its decryption stage
    // SefoIllegalStateException; an envelope that ends early or holds another
    // kind of message, or whose content cannot be read, ZyrpException
    // (reason 0).
    static msg::ZyrpResponseMessage* openResponse(msg::filter::ZyrpMessageIOFilter* filter,
                                                  msg::ZyrpSecureMessage* secure, const char* clazz);
    static msg::ZyrpRequestMessage* openRequest(msg::filter::ZyrpMessageIOFilter* filter,
                                                msg::ZyrpSecureMessage* secure, const char* clazz);
};

}  // namespace _zyr::proto
