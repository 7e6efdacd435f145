#pragma once
// A named network namespace made for the lifetime of the object
// ("ip netns add"), and a way to run code inside it. Sockets and TUN
// devices belong to the namespace of the thread that creates them and stay
// there, so the code run inside only creates them; they may be used from
// any thread afterwards.
#include <functional>
#include <string>

namespace zyrbench::link {

class NetNamespace {
public:
    // Throws std::runtime_error when the namespace cannot be made.
    explicit NetNamespace(std::string name);
    ~NetNamespace();
    NetNamespace(const NetNamespace&) = delete;
    NetNamespace& operator=(const NetNamespace&) = delete;

    const std::string& name() const { return _name; }

    // Runs fn on a thread of its own that has entered the namespace, waits
    // for it and rethrows what it threw.
    void run(const std::function<void()>& fn) const;

    // Writes a value under /proc/sys/ (path relative to it) inside the
    // namespace; throws when it cannot.
    void setSysctl(const std::string& path, const std::string& value) const;

private:
    std::string _name;
    int _fd = -1;
};

}  // namespace zyrbench::link
