#include "testsupport/TestInFreshProcess.h"

#include <chrono>
#include <filesystem>

#include "testsupport/SpawnedProgram.h"

namespace zyrtest {

FreshProcessRun runTestInFreshProcess(const std::string& filter, const std::string& variable,
                                      const std::string& value) {
    using namespace std::chrono_literals;
    // Through env, so that the test process's own environment never
    // changes while its other threads may read it.
    SpawnedProgram child({"/usr/bin/env", variable + "=" + value,
                          std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_filter=" + filter,
                          "--gtest_brief=1"});
    FreshProcessRun run;
    while (auto line = child.readLine(60s)) run.output += *line + "\n";
    run.status = child.wait(60s);
    return run;
}

}  // namespace zyrtest
