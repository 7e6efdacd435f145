// The Kelv rows of the goodput table, through the transport's C programming
// interface: a server instance with a listening handle on the receiving
// side, a client instance with one connected handle on the sending side.
// The congestion mode is set on both handles before the session starts.
#include "bench/link/goodput/KelvStreamTransport.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "engine/transport/kelv/kelv_api.h"

namespace zyrbench::link {

namespace {

// Also bounds how long a failed connect() can hold up GoodputRun::measure(), which joins the
// accepting thread before it reports the error.
constexpr auto kAcceptWait = std::chrono::seconds(30);

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A refused option throws, so a row is not measured under a mode other than the one it names.
void option(int handle, int name, const void* value, int length, const char* what) {
    if (kelv_posix_setsockopt(handle, 0, name, value, length) != 0) fail(std::string("Kelv option ") + what);
}

// The mode, and short waits so that a stopped run notices within a fifth
// of a second.
void prepare(int handle, int mode) {
    option(handle, KELV_SO_CONGESTION_MODE, &mode, sizeof(mode), "congestion mode");
    const kelv_timeval wait{0, 200000};
    option(handle, KELV_SO_RCVTIMEO, &wait, sizeof(wait), "receive time-out");
}

// Maps a Kelv result to the convention of the loops in GoodputRun: 1500 stays 1500, a time-out (-1
// with EAGAIN) becomes 0 and means try again, and the rest, a plain 0 included, becomes -1 and
// ends the stream.
long moved(long n) {
    if (n > 0) return n;
    if (n < 0 && errno == EAGAIN) return 0;
    return -1;
}

class KelvSocket : public StreamSocket {
public:
    // instance: the client instance this handle owns, or null for an
    // accepted handle (its instance belongs to the listener).
    // An accepted handle takes the listener's options, non-blocking
    // included; the stream waits, briefly.
    KelvSocket(int handle, kelv_instance* instance) : _handle(handle), _instance(instance) {
        // 200000 us, so a sender blocked on a full buffer returns to its loop and sees the stop
        // flag.
        const kelv_timeval wait{0, 200000};
        option(handle, KELV_SO_SNDTIMEO, &wait, sizeof(wait), "send time-out");
        const int blocking = 0;
        option(handle, KELV_SO_NONBLOCK, &blocking, sizeof(blocking), "blocking");
    }
    ~KelvSocket() override {
        kelv_socket_close(_handle);
        // The handle goes first, as it was made from this instance. An accepted socket skips this
        // step and leaves the instance to the listener.
        if (_instance) kelv_instance_close(_instance);
    }
    long send(const uint8_t* data, size_t size) override { return moved(kelv_posix_send(_handle, data, size, 0)); }
    long recv(uint8_t* into, size_t size) override { return moved(kelv_posix_recv(_handle, into, size, 0)); }
    std::string congestionState() const override {
        kelv_statistics st{};
        socklen_t length = sizeof(st);
        // Reported as text instead of thrown, so that a missing description does not discard a
        // finished measurement.
        if (kelv_posix_getsockopt(_handle, 0, KELV_SO_STATISTICS, &st, &length) != 0) return "no statistics";
        char text[240];
        // Scales the raw figures for reading: an rtt of 50000 prints as 50.0 ms, and 12500000
        // bytes per second as 100.0 Mbit/s. Text beyond the buffer is cut off.
        std::snprintf(
            text, sizeof(text),
            "cwnd %llu bytes, rtt %.1f ms, %llu bytes retransmitted, %llu congestion reactions, peer-measured "
            "%.1f Mbit/s (highest %.1f)",
            static_cast<unsigned long long>(st.cwnd), st.rtt / 1e3, static_cast<unsigned long long>(st.retrans),
            static_cast<unsigned long long>(st.cong), st.measuredSendThpInBytes * 8 / 1e6, st.maxThpInBytes * 8 / 1e6);
        return text;
    }
    // What was acknowledged, and what was sent again on the way.
    SentBytes sentBytes() const override {
        kelv_statistics st{};
        socklen_t length = sizeof(st);
        if (kelv_posix_getsockopt(_handle, 0, KELV_SO_STATISTICS, &st, &length) != 0) return {};
        // Retransmitted bytes are part of the total as well as a figure of their own: 1000000
        // completed and 20000 retransmitted give 1020000 sent, a resent share of 1.96 percent.
        return {st.sendCompletedSeq + st.retrans, st.retrans};
    }

private:
    int _handle;
    kelv_instance* _instance;
};

class KelvListener : public StreamListener {
public:
    KelvListener(kelv_instance* instance, int handle) : _instance(instance), _handle(handle) {}
    // Closes the instance that accepted sockets also live in, so the listener must outlive them.
    // GoodputRun::measure() declares it before the sockets, which makes it the last to be
    // destroyed.
    ~KelvListener() override {
        kelv_socket_close(_handle);
        kelv_instance_close(_instance);
    }
    std::unique_ptr<StreamSocket> accept() override {
        // A steady clock, so a change of the system time cannot shorten or stretch the wait.
        const auto until = std::chrono::steady_clock::now() + kAcceptWait;
        for (;;) {
            sockaddr_storage peer{};
            socklen_t length = sizeof(peer);
            const int h = kelv_posix_accept(_handle, reinterpret_cast<sockaddr*>(&peer), &length);
            // Null marks the instance as not owned; passing the listener's own would have it
            // closed twice.
            if (h > 0) return std::make_unique<KelvSocket>(h, nullptr);
            // The listening handle is non-blocking, so EAGAIN just means that no session is there
            // yet; the loop sleeps 10 ms and asks again until the deadline.
            if (errno != EAGAIN) fail("Kelv accept");
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("no Kelv session arrived");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    kelv_instance* _instance;
    int _handle;
};

// Holds nothing but the mode and its label. listen() and connect() each build a new instance, so
// one object can serve several runs in turn without carrying a session over.
class KelvStreamTransport : public StreamTransport {
public:
    KelvStreamTransport(int mode, std::string name) : _mode(mode), _name(std::move(name)) {}

    std::string name() const override { return "Kelv " + _name; }

    std::unique_ptr<StreamListener> listen(const sockaddr_in& at) override {
        kelv_instance* instance = kelv_server_instance_init2(reinterpret_cast<const sockaddr*>(&at), 0, 0, 1);
        if (!instance) fail("Kelv server instance");
        const int h = kelv_new_socket(instance);
        if (h <= 0) {
            kelv_instance_close(instance);
            fail("Kelv socket");
        }
        // From here the listener owns the handle and the instance, so a throw from the options,
        // bind or listen below closes both.
        auto listener = std::make_unique<KelvListener>(instance, h);
        // The mode is set on the listening handle because accepted handles take over its options;
        // KelvSocket then changes the send time-out and the blocking mode.
        prepare(h, _mode);
        // Needed by accept(), whose deadline is checked between calls and would not be reached if
        // a call blocked.
        const int nonBlocking = 1;
        option(h, KELV_SO_NONBLOCK, &nonBlocking, sizeof(nonBlocking), "non-blocking");
        // listen is tried only after bind has succeeded, and a failure of either gives the same
        // message.
        if (kelv_posix_bind(h, reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0 || kelv_posix_listen(h, 4) != 0)
            fail("Kelv listen");
        return listener;
    }

    std::unique_ptr<StreamSocket> connect(const sockaddr_in& to) override {
        kelv_instance* instance = kelv_client_instance_init2(reinterpret_cast<const sockaddr*>(&to), 0, 0);
        if (!instance) fail("Kelv client instance");
        const int h = kelv_new_socket(instance);
        if (h <= 0) {
            kelv_instance_close(instance);
            fail("Kelv socket");
        }
        // Done before connect, so the session starts under the chosen mode and not under a
        // default.
        prepare(h, _mode);
        // No KelvSocket owns the handle and the instance yet, so a failed connect closes them by
        // hand, in the same order as its destructor.
        if (kelv_posix_connect(h, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
            kelv_socket_close(h);
            kelv_instance_close(instance);
            fail("Kelv connect");
        }
        // The instance passes to the socket, which closes it when the sender's end is destroyed.
        return std::make_unique<KelvSocket>(h, instance);
    }

private:
    int _mode;
    std::string _name;
};

}  // namespace

// Gives one transport per congestion mode, in table order. The number is what goes into
// KELV_SO_CONGESTION_MODE and the text is just the label, so the two must be kept in step: mode 1
// shows as "Kelv FAIR".
std::vector<std::unique_ptr<StreamTransport>> kelvTransports() {
    std::vector<std::unique_ptr<StreamTransport>> all;
    all.push_back(std::make_unique<KelvStreamTransport>(0, "MODEST"));
    all.push_back(std::make_unique<KelvStreamTransport>(1, "FAIR"));
    all.push_back(std::make_unique<KelvStreamTransport>(2, "FAIR_FAST_START"));
    all.push_back(std::make_unique<KelvStreamTransport>(3, "AGGRESSIVE"));
    return all;
}

}  // namespace zyrbench::link
