#pragma once
// The lines an operation's output listener is told, kept by the sequence of
// the entry each tells of, so that they read in the entries' order whatever
// order the threads that tell them run in.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace zyroperationtest {

class LinesBySequence {
public:
    void add(uint32_t sequence, std::string line) {
        std::lock_guard<std::mutex> guard(_lock);
        _lines[sequence] = std::move(line);
    }
    // The lines, each cut to its first width characters ("%s %04X" is 7),
    // one a line.
    std::string joined(size_t width = std::string::npos) const {
        std::lock_guard<std::mutex> guard(_lock);
        std::string all;
        for (const auto& entry : _lines) all += entry.second.substr(0, width) + "\n";
        return all;
    }
    size_t size() const {
        std::lock_guard<std::mutex> guard(_lock);
        return _lines.size();
    }
    // The line of the lowest sequence; empty where none came.
    std::string first() const {
        std::lock_guard<std::mutex> guard(_lock);
        return _lines.empty() ? std::string() : _lines.begin()->second;
    }

private:
    mutable std::mutex _lock;
    std::map<uint32_t, std::string> _lines;
};

}  // namespace zyroperationtest
