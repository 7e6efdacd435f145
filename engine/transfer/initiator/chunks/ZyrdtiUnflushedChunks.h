#pragma once

#include <chrono>

namespace _zyr::driver::transfer::initiator {

// The chunks a sending module handed the session since the session last
// sent what it holds back, and whether they are due to go out.
//
// Before the module waits for more, they go once they have waited DUE_AGE_:
// files accepted one at a time while the offers go on (a mirror's folders)
// never let a wait run out, and their final chunks, which the peer needs to
// settle them (a folder's times), waited for the end of the run; a flush
// before every wait sent a message for each of them. After a wait that ran
// out, they go at once.
class ZyrdtiUnflushedChunks {
public:
    static constexpr std::chrono::milliseconds DUE_AGE_{2};

    // A chunk was handed to the session.
    void handed() {
        if (_held) return;
        _held = true;
        _since = std::chrono::steady_clock::now();
    }
    // Whether the session is to send what it holds now, before a wait for
    // more (beforeWait) or after one that ran out; once true, nothing is
    // held until the next chunk.
    bool takeDue(bool beforeWait) {
        if (!_held) return false;
        if (beforeWait && std::chrono::steady_clock::now() - _since < DUE_AGE_) return false;
        _held = false;
        return true;
    }

private:
    bool _held = false;
    std::chrono::steady_clock::time_point _since{};
};

}  // namespace _zyr::driver::transfer::initiator
