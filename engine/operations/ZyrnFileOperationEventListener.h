#pragma once

#include <atomic>
#include <cstdint>

#include "engine/operations/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::node {

// The node-level listener of one side of a file operation: every event goes
// first to the side's default listener, which writes DEBUG lines (unless
// the caller's listener is exclusive), then to the caller's listener; and
// the most telling reason of the files that ended is kept for the
// endpoint's exit code. Ops names the Listener and its Event, the Event's
// path index (INDEX_NAME_, indexOf) and moreTelling(stored, reason).
template <class Ops>
class ZyrnFileOperationEventListener : public Ops::Listener {
public:
    using Listener = typename Ops::Listener;
    using Event = typename Ops::Event;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnFileOperationEventListener";

    // The caller's listener is borrowed and may be null.
    ZyrnFileOperationEventListener(const char* operation, bool owningSide, Listener* outer, bool exclusive)
        : _default(operation, owningSide ? "initiator" : "responder"),
          _first(outer != nullptr && exclusive ? nullptr : &_default),
          _outer(outer) {}

    void onBegin() override { _pass(&Listener::onBegin); }
    void onCompleted() override { _pass(&Listener::onCompleted); }
    void onFailed(uint16_t reason) override { _pass(&Listener::onFailed, reason); }
    void fileOnCompleted(const Event& event) override { _file(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const Event& event) override { _file(&Listener::fileOnRejected, event); }
    void fileOnError(const Event& event) override { _file(&Listener::fileOnError, event); }

    uint16_t getReason() const { return 0; }
    uint16_t getReasonFile() const { return _reasonFile.load(); }
    void _updateReasonFile(uint16_t reason) {
        // The modules of a side may end files at once.
        uint16_t stored = _reasonFile.load();
        while (!_reasonFile.compare_exchange_weak(stored, Ops::moreTelling(stored, reason))) {}
    }

private:
    class Debug : public Listener {
    public:
        Debug(const char* operation, const char* side) : _operation(operation), _side(side) {}
        void onBegin() override { _SEFOLogDebug(CLAZZ_, 0, __LINE__, "%s %s on_begin", _operation, _side); }
        void onCompleted() override { _SEFOLogDebug(CLAZZ_, 0, __LINE__, "%s %s on_completed", _operation, _side); }
        void onFailed(uint16_t reason) override {
            _SEFOLogDebug(CLAZZ_, 0, __LINE__, "%s %s on_failed (reason=%04X)", _operation, _side, reason);
        }
        void fileOnCompleted(const Event& event) override { _file("completed", event); }
        void fileOnRejected(const Event& event) override { _file("rejected", event); }
        void fileOnError(const Event& event) override { _file("error", event); }

    private:
        void _file(const char* what, const Event& event) const {
            _SEFOLogDebug(CLAZZ_, 0, __LINE__, "%s %s file_on_%s (seq=%u, %s=%u, reason=%04X, path=%s)", _operation,
                          _side, what, event.sequence, Ops::INDEX_NAME_, Ops::indexOf(event), event.reason,
                          _zyr::driver::VuriSafeName::escape(event.path).c_str());
        }
        const char* _operation;
        const char* _side;
    };

    template <class Operation, class... Args>
    void _pass(Operation operation, Args&&... args) {
        if (_first != nullptr) (_first->*operation)(args...);
        if (_outer != nullptr) (_outer->*operation)(args...);
    }
    template <class Operation>
    void _file(Operation operation, const Event& event) {
        _updateReasonFile(event.reason);
        _pass(operation, event);
    }

    Debug _default;
    Listener* _first;
    Listener* _outer;
    std::atomic<uint16_t> _reasonFile{0};
};

}  // namespace _zyr::node
