#pragma once

#include <atomic>
#include <cstdint>

#include "engine/operations/mkd/VuriMakeDirectoryEventListener.h"

namespace _zyr::node {

// The node-level listener of one side of a make-directory: every event
// goes first to the side's default listener, which writes DEBUG lines
// (unless the caller's listener is exclusive), then to the caller's
// listener; and the most telling reason of the directories that ended is
// kept for the endpoint's exit code.
class ZyrnMakeDirectoryEventListener : public _zyr::driver::mkd::VuriMakeDirectoryEventListener {
public:
    using Event = _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent;
    using Listener = _zyr::driver::mkd::VuriMakeDirectoryEventListener;

    // The caller's listener is borrowed and may be null.
    ZyrnMakeDirectoryEventListener(bool owningSide, Listener* outer, bool exclusive);

    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;
    void directoryOnCompleted(const Event& event) override;
    void directoryOnRejected(const Event& event) override;
    void directoryOnError(const Event& event) override;

    uint16_t getReason() const { return 0; }
    uint16_t getReasonDirectory() const { return _reasonDirectory.load(); }
    void _updateReasonDirectory(uint16_t reason);
    // The first reason stays until a failure comes; the first failure then
    // stays, except that an existing directory (0xA002) never displaces a
    // kept reason and gives way to a directory not created (0x2C05).
    static uint16_t moreTelling(uint16_t stored, uint16_t reason);

private:
    class Debug : public Listener {
    public:
        explicit Debug(const char* side) : _side(side) {}
        void onBegin() override;
        void onCompleted() override;
        void onFailed(uint16_t reason) override;
        void directoryOnCompleted(const Event& event) override { _directory("completed", event); }
        void directoryOnRejected(const Event& event) override { _directory("rejected", event); }
        void directoryOnError(const Event& event) override { _directory("error", event); }

    private:
        void _directory(const char* what, const Event& event) const;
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
    std::atomic<uint16_t> _reasonDirectory{0};
};

}  // namespace _zyr::node
