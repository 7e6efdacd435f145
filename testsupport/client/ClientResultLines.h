#pragma once
// What the test client prints of a file operation: its result lines in the
// order of their sequences, then "exit 0xNNNN"; in a script, "line N"
// before them.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/tools-api/ZyrTerminalOperation.h"

namespace zyrtest {

// The halves report their lines from their own threads.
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

// Runs the operation of script line number line to its end and releases
// it (which closes its output log), then prints "line N", what print prints
// and the operation's reason as its exit code; that code. The line comes
// once the operation has ended, after what the engine logs of its run.
template <class Print>
uint16_t executePrinting(std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation, size_t line, Print print) {
    operation->execute();
    const uint16_t code = operation->getReason();
    operation.reset();
    std::printf("line %zu\n", line);
    print();
    std::printf("exit 0x%04X\n", static_cast<unsigned>(code));
    return code;
}

}  // namespace zyrtest
