#pragma once
// One test of the running test program run again in a fresh process of its
// own: for what a process does only once (a notice told once a process),
// which an earlier test of the same process may already have used up. The
// test named runs there with an environment variable set, and skips where
// that variable is not set.
#include <optional>
#include <string>

namespace zyrtest {

struct FreshProcessRun {
    // The exit status; nothing when the process did not end in time.
    std::optional<int> status;
    std::string output;
    // Ended 0, and the test ran rather than skipped.
    bool passed() const { return status == 0 && output.find("SKIPPED") == std::string::npos; }
};

// Runs the tests the gtest filter names, with variable=value in their
// environment, and waits at most a minute for each line and for the end.
FreshProcessRun runTestInFreshProcess(const std::string& filter, const std::string& variable, const std::string& value);

}  // namespace zyrtest
