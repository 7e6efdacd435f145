#pragma once
// What a raw listing and a printing of the working directory hand to the
// tools API probes: the listing's lines (a text without its line break is
// joined to the rest of its line) and the directory, printed as "line
// TEXT" lines and "lines end", or "pwd DIR".
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"

namespace zyrprobe {

class DirectoryResults : public zyr::output::ZyrListRawOutputListener,
                         public zyr::output::ZyrPrintWorkingDirectoryOutputListener {
public:
    void onLineTextNotified(const std::string& text, bool includeLineBreak) override {
        std::lock_guard<std::mutex> guard(_lock);
        _partial += text;
        if (!includeLineBreak) return;
        _lines.push_back(_partial);
        _partial.clear();
    }
    void onEndOfLines() override {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_partial.empty()) _lines.push_back(_partial);
        _partial.clear();
        _ended = true;
    }
    void onWorkingDirectoryNotified(const std::string& directory) override {
        std::lock_guard<std::mutex> guard(_lock);
        _directory = directory;
    }
    std::string directory() {
        std::lock_guard<std::mutex> guard(_lock);
        return _directory;
    }
    void print(const std::string& kind) {
        std::lock_guard<std::mutex> guard(_lock);
        if (kind == "pwd") std::printf("pwd %s\n", _directory.c_str());
        if (kind != "ls") return;
        for (const std::string& line : _lines) std::printf("line %s\n", line.c_str());
        if (_ended) std::printf("lines end\n");
    }

private:
    std::mutex _lock;
    std::vector<std::string> _lines;
    std::string _partial;
    bool _ended = false;
    std::string _directory;
};

}  // namespace zyrprobe
