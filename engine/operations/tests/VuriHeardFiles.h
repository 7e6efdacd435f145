#pragma once
// The files an operation's event listener heard of, each with its reason
// and path, one a line ("%04X path").
#include <cstdio>
#include <mutex>
#include <string>

namespace zyroperationtest {

template <class Listener, class Event>
struct HeardFiles : Listener {
    void fileOnCompleted(const Event& event) override { add(event); }
    void fileOnRejected(const Event& event) override { add(event); }
    void fileOnError(const Event& event) override { add(event); }
    void add(const Event& event) {
        char reason[8];
        std::snprintf(reason, sizeof reason, "%04X ", event.reason);
        std::lock_guard<std::mutex> guard(lock);
        lines += reason + event.path + "\n";
    }
    std::mutex lock;
    std::string lines;
};

}  // namespace zyroperationtest
