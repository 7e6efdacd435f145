/*
 * Stands in for an operation's intercepter behind the same interface, with one borrowed pointer as
 * its only state. Each override tests _inner and passes its arguments on unchanged, so a subclass
 * can add its own work to a step and call the version here to keep the operation's.
 */
#pragma once
// A negotiation intercepter that hands every step to the operation's own
// intercepter when it has one, and takes part in none otherwise: the test
// server watches each session's handshake, whichever operation it serves.
#include "engine/session/handler/ZyrpSessionNegotiationIntercepter.h"

namespace zyrtest {

class ForwardingIntercepter : public _zyr::proto::ZyrpSessionNegotiationIntercepter {
public:
    using Properties = _zyr::proto::ZyrpSessionProperties;
    using Message = _zyr::proto::msg::ZyrpMessage;

    // Borrowed; null for an operation without one.
    void forwardTo(_zyr::proto::ZyrpSessionNegotiationIntercepter* inner) { _inner = inner; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override {
        if (_inner != nullptr) _inner->exportViaIPCIOFilter(filter);
    }
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override {
        if (_inner != nullptr) _inner->importViaIPCIOFilter(filter);
    }
    // Nothing is remembered when _inner is null: a handler set before forwardTo() does not reach
    // an intercepter attached later.
    void setSessionHandler(_zyr::proto::ZyrpSessionHandler* handler) override {
        if (_inner != nullptr) _inner->setSessionHandler(handler);
    }
    // With no inner intercepter there is still a type to report, so this one has a fallback value.
    uint8_t getApplicationType() const override { return _inner != nullptr ? _inner->getApplicationType() : 1; }
    void onNextMessage(Properties& p, int step, Message* m, bool exchange) override {
        if (_inner != nullptr) _inner->onNextMessage(p, step, m, exchange);
    }
    void onComplete(Properties& p, int step, Message* m, bool exchange) override {
        if (_inner != nullptr) _inner->onComplete(p, step, m, exchange);
    }
    void onCompleted(Properties& p, int step, Message* m, bool exchange) override {
        if (_inner != nullptr) _inner->onCompleted(p, step, m, exchange);
    }
    void onFail(Properties& p, int step, Message* m, bool exchange) override {
        if (_inner != nullptr) _inner->onFail(p, step, m, exchange);
    }
    void onFailed(Properties& p, int step, Message* m, bool exchange) override {
        if (_inner != nullptr) _inner->onFailed(p, step, m, exchange);
    }
    void onNotify(Properties& p, int step, Message* m, bool exchange) override {
        if (_inner != nullptr) _inner->onNotify(p, step, m, exchange);
    }
    void onNotified(Properties& p, int step, Message* m, bool exchange) override {
        if (_inner != nullptr) _inner->onNotified(p, step, m, exchange);
    }
    // With no inner intercepter nothing is checked, so any properties pass.
    void validate(Properties& p, int step) override {
        if (_inner != nullptr) _inner->validate(p, step);
    }
    void setup(Properties& p, int step) override {
        if (_inner != nullptr) _inner->setup(p, step);
    }

private:
    // Null until forwardTo() is called, so a fresh object is usable and does nothing. The target
    // must outlive this object or be replaced first, since it is not owned.
    _zyr::proto::ZyrpSessionNegotiationIntercepter* _inner = nullptr;
};

}  // namespace zyrtest
