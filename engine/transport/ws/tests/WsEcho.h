#pragma once
// Sends random bytes through a session and reads the echo back.

#include <gtest/gtest.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/ws/ws_api.h"

namespace {

inline std::vector<unsigned char> randomBytes(size_t size) {
    std::vector<unsigned char> bytes(size);
    for (size_t done = 0; done < size;) {
        const size_t piece = std::min<size_t>(size - done, 1 << 20);
        RAND_bytes(bytes.data() + done, static_cast<int>(piece));
        done += piece;
    }
    return bytes;
}

// Whether size random bytes sent through handle come back unchanged; the
// reading starts readAfter after the sending, so that a larger size backs
// up at every stage between the two ends meanwhile.
inline bool echoes(int handle, size_t size, std::chrono::milliseconds readAfter = {}) {
    const std::vector<unsigned char> sent = randomBytes(size);
    std::thread sender([&] {
        for (size_t done = 0; done < size;) {
            const int piece = static_cast<int>(std::min<size_t>(size - done, 1 << 20));
            const int n = ws_send(handle, sent.data() + done, piece, 0);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    });
    std::this_thread::sleep_for(readAfter);
    std::vector<unsigned char> got(size);
    size_t done = 0;
    while (done < size) {
        const int n = ws_recv(handle, got.data() + done, static_cast<int>(std::min<size_t>(size - done, 1 << 20)), 0);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    sender.join();
    return done == size && got == sent;
}

}  // namespace
