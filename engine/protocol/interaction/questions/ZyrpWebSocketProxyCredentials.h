#pragma once
// The answer to the WebSocket transport's question for an HTTP proxy's
// credentials, shared by the primary connection's connect step and the
// secondary channels' connector.
namespace _zyr::proto::interaction {

// Asks the proxy-authentication handler given as context
// (ZyrpWebSocketProxyAuthenticationEventHandler*) with an event whose name
// is the proxy string and whose realm is the realm, and copies the answer's
// user name and passphrase, zero-terminated, into the transport's buffers
// of 256 bytes each: 0 then, -1 without a handler or buffers, when the
// handler gives no answer or throws (logged under tag), or when a text does
// not fit. Neither text is logged.
int answerProxyCredentials(const char* tag, char* userBuffer, char* passwordBuffer, const char* proxyName,
                           const char* realm, void* context) noexcept;

}  // namespace _zyr::proto::interaction
