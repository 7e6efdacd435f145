#pragma once
// What the test client prints of a file operation: its result lines in the
// order of their sequences, then "exit 0xNNNN"; in a script, "line N"
// before them, and after the code what it means where a user can act on
// it.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"

namespace zyrtest {

// The word, "0xNNNN", and the reason's text when it has one.
inline void printReasonLine(const char* word, uint16_t code) {
    if (const char* text = zyr::_spi::ZyrSpiUtility::reasonText(code)) {
        std::printf("%s 0x%04X %s\n", word, static_cast<unsigned>(code), text);
    } else {
        std::printf("%s 0x%04X\n", word, static_cast<unsigned>(code));
    }
}

inline void printExit(uint16_t code) {
    printReasonLine("exit", code);
}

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
    printExit(code);
    return code;
}

}  // namespace zyrtest
