#pragma once
// What the test client's file operations share: the result lines, kept in
// the order of the files' sequences (the halves report them from their own
// threads), and the run of an operation's endpoint that prints them and
// then "exit 0xNNNN", the operation's exit code.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/operations/ZyrnEndPoint.h"

namespace zyrtest {

class ClientResultLines {
public:
    void put(uint32_t sequence, std::string line) {
        std::lock_guard<std::mutex> guard(_lock);
        _bySequence[sequence] = std::move(line);
    }
    void print() {
        std::lock_guard<std::mutex> guard(_lock);
        for (const auto& [sequence, line] : _bySequence) std::printf("%s\n", line.c_str());
    }

private:
    std::mutex _lock;
    std::map<uint32_t, std::string> _bySequence;
};

inline uint16_t executeAndReport(std::unique_ptr<_zyr::node::ZyrnEndPoint> point, ClientResultLines& lines) {
    point->execute();
    const uint16_t code = point->getExitCode();
    point.reset();
    lines.print();
    std::printf("exit 0x%04X\n", static_cast<unsigned>(code));
    return code;
}

}  // namespace zyrtest
