#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "testsupport/SpawnedProgram.h"
#include "testsupport/TempDir.h"

namespace zyrtest {

// inotifywait watching a tree, every event beneath it a line; the test
// asks afterwards whether anything happened there before a mark of its
// own.
class TreeWatch {
public:
    explicit TreeWatch(const std::string& root)
        : _root(root),
          _watch({"/bin/sh", "-c", "exec inotifywait -mr --format '%e %w%f' \"$1\" 2>&1", "sh", root},
                 _outputs.file("watch.err")),
          _ready(_watch.waitForLine("Watches established", std::chrono::seconds(60)).has_value()) {}
    ~TreeWatch() { _watch.kill(SIGTERM); }

    // Whether the watch was set up.
    bool ready() const { return _ready; }
    // Makes a file of its own and answers the first event seen (empty when
    // none came, which is nothing to do with the tree), the mark's when
    // nothing happened before it; the mark goes again afterwards.
    std::string firstEventBeforeMark() {
        const std::string mark = _root + "/zz-end";
        std::ofstream(mark) << "end\n";
        const std::optional<std::string> first = _watch.readLine(std::chrono::seconds(60));
        ::unlink(mark.c_str());
        return first.value_or("");
    }

private:
    const std::string _root;
    TempDir _outputs;
    SpawnedProgram _watch;
    const bool _ready;
};

}  // namespace zyrtest
