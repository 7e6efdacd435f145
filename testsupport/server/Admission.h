#pragma once
// The test server's admission of accepted connections to their handshakes.
// A few handshakes run at once; the connections beyond them wait their turn
// in arrival order, each for at most the queue wait, after which it is
// closed before its WELCOME (the client then reports the server busy,
// 0xB001). Past a start level of connections in their handshake (running
// and waiting), a new one is refused at once with a chance that grows from
// a rate at the start level to certainty at the full level, as sshd's
// MaxStartups start:rate:full; and one address holds at most so many
// connections in their handshake. The settings' defaults let a thousand
// clients arrive together and wait for their turn.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace zyrtest {

enum class Transport { TCP, WS, WSS, KELV };

// An accepted connection: a descriptor, a WebSocket handle or a Kelv socket,
// and the peer's address as text (empty when unknown).
struct Connection {
    Transport transport = Transport::TCP;
    int handle = -1;
    std::string address;
};

struct AdmissionSettings {
    // Handshakes that run at once (handshakes=N).
    uint32_t running = 100;
    // startups=START:RATE:FULL
    uint32_t start = 1024;
    uint32_t rate = 30;  // percent
    uint32_t full = 2048;
    // Connections of one address in their handshake (per-address=N; 0 for
    // no cap): half of the full level, so that one address never fills the
    // server alone.
    uint32_t perAddress = 1024;
    // Seconds a connection waits for its handshake's turn (queue-wait=N):
    // well within the 30 s a client waits for its WELCOME.
    uint32_t queueWait = 20;
};

// False for a word that is not one of the admission's options (or one of
// them with a value out of range).
bool parseAdmissionOption(const char* word, AdmissionSettings& settings);

class Admission {
public:
    // refuse closes a connection turned away and says so with the line
    // given: "turned-away" when refused on arrival, "waited-out" when its
    // turn did not come within the queue wait.
    Admission(const AdmissionSettings& settings, std::function<void(const Connection&, const char*)> refuse);
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    // A connection just accepted: it waits for its turn, or is refused. A
    // handle of -1 (the listener failed) ends the admission.
    void arrive(const Connection& connection);
    // The next connection whose handshake may start, waiting for one; a
    // handle of -1 once the admission has ended.
    Connection next();
    // A started connection's handshake has ended: its place goes to the
    // next one.
    void ended(const Connection& connection);

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        Connection connection;
        Clock::time_point until;
    };

    // True when a connection arriving now is to be refused.
    bool _refusesArrival(const std::string& address);
    // Notes an admitted connection and queues it for its turn; false, with
    // nothing noted, where there is no memory for it: the listener's thread
    // then turns it away and goes on, where the failure ended the server.
    bool _queue(const Connection& connection);
    void _forget(const std::string& address);

    const AdmissionSettings _settings;
    const std::function<void(const Connection&, const char*)> _refuse;
    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<Waiting> _waiting;
    uint32_t _running = 0;
    std::map<std::string, uint32_t> _perAddress;  // running and waiting
    std::random_device _random;
    bool _ended = false;
};

}  // namespace zyrtest
