#pragma once
// What the test server serves beneath a document root, which is also each
// session's working directory: the operation the session negotiates with
// and what runs on the negotiated session.
#include <cstdint>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"

namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionNegotiationIntercepter;
class ZyrpSessionOperationHandler;
class ZyrpSessionProperties;
}  // namespace _zyr::proto

namespace zyrtest {

class RootService {
public:
    // The accepting side's settings beneath documentRoot. atomic: each file
    // is written under a temporary name and renamed over its destination
    // once complete.
    RootService(const std::string& documentRoot, bool atomic);
    virtual ~RootService() = default;
    RootService(const RootService&) = delete;
    RootService& operator=(const RootService&) = delete;

    // Before the session is built over properties (which the session owns
    // from then on): the document root goes into them, and the operation
    // handler and its intercepter are made for them.
    virtual void prepare(_zyr::proto::ZyrpSessionProperties* properties) = 0;
    virtual _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter() const = 0;
    virtual _zyr::proto::ZyrpSessionOperationHandler* operation() const = 0;
    // Runs on the negotiated session, which it takes over, ends and deletes;
    // 0 when everything the client asked for succeeded, else the first
    // failure's exit code.
    virtual uint16_t runOn(_zyr::proto::ZyrpSession* session) = 0;
    // What the session receives is written at most at this many bits a
    // second; before prepare.
    void limitWrites(int64_t bitsPerSecond) { _responder.setRateLimitationWrite(bitsPerSecond); }
    // The files the session writes are locked, each lock waited for until
    // had; before prepare.
    void lockFiles() { _responder.setUseFileLock(true); }

protected:
    // Loads the root into the session properties.
    void _loadRoot(_zyr::proto::ZyrpSessionProperties* properties) const;

    _zyr::node::ZyrnResponderProperties _responder;
};

}  // namespace zyrtest
