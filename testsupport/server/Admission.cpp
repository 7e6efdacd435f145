/*
 * Gates accepted connections so that only a set number of handshakes run together. A listener
 * calls arrive(), which refuses a connection or queues it; next() blocks until a place is free and
 * hands out the oldest; ended() gives the place back. One mutex guards the queue, the running
 * count and the per-address counts, and one condition variable announces changes to them. The
 * refuse callback runs with the mutex released.
 */
#include "testsupport/server/Admission.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "testsupport/ProgramOption.h"

namespace zyrtest {

namespace {

// "startups=START:RATE:FULL" with START <= FULL and RATE <= 100.
bool isStartups(const char* word, AdmissionSettings& settings) {
    std::string text;
    if (!isText(word, "startups", text)) return false;
    unsigned start = 0, rate = 0, full = 0;
    char end = 0;
    // The trailing %c catches leftovers: 10:30:60 gives three conversions, while 10:30:60x gives
    // four and is rejected.
    if (std::sscanf(text.c_str(), "%u:%u:%u%c", &start, &rate, &full, &end) != 3) return false;
    if (start > full || rate > 100 || full == 0) return false;
    settings.start = start;
    settings.rate = rate;
    settings.full = full;
    return true;
}

}  // namespace

bool parseAdmissionOption(const char* word, AdmissionSettings& settings) {
    uint32_t running = 0;
    if (isNumber(word, "handshakes", running)) {
        settings.running = running;
        return running != 0;
    }
    return isStartups(word, settings) || isNumber(word, "per-address", settings.perAddress) ||
           isNumber(word, "queue-wait", settings.queueWait);
}

Admission::Admission(const AdmissionSettings& settings, std::function<void(const Connection&, const char*)> refuse)
    : _settings(settings), _refuse(std::move(refuse)) {}

bool Admission::_refusesArrival(const std::string& address) {
    const uint32_t inHandshake = _running + static_cast<uint32_t>(_waiting.size());
    if (inHandshake >= _settings.full) return true;
    if (_settings.perAddress != 0) {
        const auto held = _perAddress.find(address);
        if (held != _perAddress.end() && held->second >= _settings.perAddress) return true;
    }
    // Past this line start <= inHandshake < full, so the division below is never by zero. With the
    // defaults and 1536 in their handshake the chance is 30 + 70 * 512 / 1024 = 65, and a draw
    // from 0 to 99 falls below it 65 times in 100.
    if (inHandshake < _settings.start) return false;
    // From the rate at the start level up to every connection at the full.
    const uint32_t chance =
        _settings.rate + (100 - _settings.rate) * (inHandshake - _settings.start) / (_settings.full - _settings.start);
    return std::uniform_int_distribution<uint32_t>(0, 99)(_random) < chance;
}

void Admission::arrive(const Connection& connection) {
    bool refused = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (connection.handle < 0) {
            _ended = true;
        } else if (_refusesArrival(connection.address)) {
            refused = true;
        } else {
            refused = !_queue(connection);
        }
    }
    if (refused) {
        _refuse(connection, "turned-away");
        return;
    }
    _changed.notify_all();
}

bool Admission::_queue(const Connection& connection) {
    try {
        ++_perAddress[connection.address];
    } catch (const std::bad_alloc&) {
        return false;
    }
    try {
        _waiting.push_back({connection, Clock::now() + std::chrono::seconds(_settings.queueWait)});
    } catch (const std::bad_alloc&) {
        _forget(connection.address);
        return false;
    }
    return true;
}

void Admission::_forget(const std::string& address) {
    const auto held = _perAddress.find(address);
    // Dropping entries at zero keeps the map to addresses that still have a connection waiting or
    // running.
    if (held != _perAddress.end() && --held->second == 0) _perAddress.erase(held);
}

Connection Admission::next() {
    std::unique_lock<std::mutex> guard(_lock);
    for (;;) {
        if (_ended) return {};
        std::vector<Connection> expired;
        const auto now = Clock::now();
        // All entries wait equally long and join at the back, so the front one expires first.
        while (!_waiting.empty() && _waiting.front().until <= now) {
            expired.push_back(_waiting.front().connection);
            _forget(expired.back().address);
            _waiting.pop_front();
        }
        if (!expired.empty()) {
            guard.unlock();
            for (const Connection& connection : expired) _refuse(connection, "waited-out");
            guard.lock();
            // The state may have changed while the lock was open, so everything is checked afresh.
            continue;
        }
        if (!_waiting.empty() && _running < _settings.running) {
            const Connection connection = _waiting.front().connection;
            _waiting.pop_front();
            // The address stays counted until ended(), which must come once for each connection
            // handed out, or _running drifts.
            ++_running;
            return connection;
        }
        if (_waiting.empty()) {
            _changed.wait(guard);
        } else {
            // With all places taken, the thread still wakes at the oldest deadline to turn that
            // connection away.
            _changed.wait_until(guard, _waiting.front().until);
        }
    }
}

void Admission::ended(const Connection& connection) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        --_running;
        _forget(connection.address);
    }
    _changed.notify_all();
}

}  // namespace zyrtest
