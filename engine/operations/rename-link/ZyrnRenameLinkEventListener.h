#pragma once

#include <atomic>
#include <cstdint>

#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::node {

// The node-level listener of one side of a rename or link: every event goes
// first to the side's default listener, which writes DEBUG lines (unless
// the caller's listener is exclusive), then to the caller's listener; and
// the most telling reason of the files that ended is kept for the
// endpoint's exit code.
class ZyrnRenameLinkEventListener : public _zyr::driver::renamelink::VuriRenameLinkEventListener {
public:
    using Event = _zyr::driver::renamelink::VuriRenameLinkFileEvent;
    using Listener = _zyr::driver::renamelink::VuriRenameLinkEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnRenameLinkEventListener(_zyr::driver::renamelink::VuriRenameLinkKind kind, bool owningSide, Listener* outer,
                                bool exclusive);

    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void fileOnCompleted(const Event& event) override;
    void fileOnRejected(const Event& event) override;
    void fileOnError(const Event& event) override;

    uint16_t getReason() const { return 0; }
    uint16_t getReasonFile() const { return _reasonFile.load(); }
    // Keeps the first reason, prefers a failure to anything else, and
    // among failures anything to an existing target.
    void _updateReasonFile(uint16_t reason);
    static uint16_t moreTelling(uint16_t stored, uint16_t reason);

private:
    class Debug : public Listener {
    public:
        Debug(const char* operation, const char* side) : _operation(operation), _side(side) {}
        void onBegin() override;
        void onCompleted() override;
        void onFailed(uint16_t reason) override;
        void fileOnCompleted(const Event& event) override { _file("completed", event); }
        void fileOnRejected(const Event& event) override { _file("rejected", event); }
        void fileOnError(const Event& event) override { _file("error", event); }

    private:
        void _file(const char* what, const Event& event) const;
        const char* _operation;
        const char* _side;
    };

    template <class Operation, class... Args>
    void _pass(Operation operation, Args&&... args) {
        if (_first != nullptr) (_first->*operation)(args...);
        if (_outer != nullptr) (_outer->*operation)(args...);
    }

    Debug _default;
    Listener* _first;
    Listener* _outer;
    std::atomic<uint16_t> _reasonFile{0};
};

}  // namespace _zyr::node
