#pragma once
// A filter over one end of a local socket pair, and the raw other end: a
// test writes bytes the filter reads, or reads back the bytes it wrote.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zyrtpipc/filter.h"

namespace zyrtpipctest {

using Bytes = std::vector<uint8_t>;

inline Bytes hex(const std::string& text) {
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (c != ' ' && c != ',') digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Over a socket pair: for the tests that need a blocking peer (signals,
// concurrent writers, a peer that goes away).
struct SocketIpcPair {
    int ours = -1;
    int theirs = -1;
    ZYRTPIPC_FILTER* filter = nullptr;

    SocketIpcPair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        ours = fds[0];
        theirs = fds[1];
        filter = ZYRTPIPC_CreateFilter(4321, ours, ours);
    }
    ~SocketIpcPair() {
        ZYRTPIPC_ReleaseFilter(filter);
        ::close(ours);
        closeTheirs();
    }
    SocketIpcPair(const SocketIpcPair&) = delete;
    SocketIpcPair& operator=(const SocketIpcPair&) = delete;

    void closeTheirs() {
        if (theirs >= 0) ::close(theirs);
        theirs = -1;
    }
    void feed(const Bytes& bytes) const {
        ASSERT_EQ(::write(theirs, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
};

// Over two in-memory files, so that any amount can be written before it is
// read back: the filter writes to one, and reads what the test feeds into
// the other up to its end (which reads as a peer that has gone).
struct IpcPair {
    int out = -1;
    int in = -1;
    int inReader = -1;
    off_t taken = 0;
    ZYRTPIPC_FILTER* filter = nullptr;

    IpcPair() {
        out = ::memfd_create("ipc-out", MFD_CLOEXEC);
        in = ::memfd_create("ipc-in", MFD_CLOEXEC);
        inReader = ::open(("/proc/self/fd/" + std::to_string(in)).c_str(), O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0 || inReader < 0) throw std::runtime_error("memfd");
        filter = ZYRTPIPC_CreateFilter(4321, inReader, out);
    }
    ~IpcPair() {
        ZYRTPIPC_ReleaseFilter(filter);
        ::close(out);
        ::close(in);
        ::close(inReader);
    }
    IpcPair(const IpcPair&) = delete;
    IpcPair& operator=(const IpcPair&) = delete;

    // What the peer writes; the filter reads it.
    void feed(const Bytes& bytes) const {
        ASSERT_EQ(::write(in, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the filter wrote since the last call.
    Bytes written() {
        const off_t end = ::lseek(out, 0, SEEK_END);
        Bytes bytes(static_cast<size_t>(end - taken));
        if (!bytes.empty() && ::pread(out, bytes.data(), bytes.size(), taken) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("pread");
        }
        taken = end;
        return bytes;
    }
    // The peer sends back what the filter wrote.
    void loop() { feed(written()); }
};

}  // namespace zyrtpipctest
