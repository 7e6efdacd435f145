#pragma once
// Runs an outside program (openssl, python3, xxhsum, ...) with an explicit
// argument vector, feeding it bytes on standard input and collecting its
// standard output, so that tests can compare our results with a real peer.
#include <string>
#include <vector>

namespace zyrtest {

struct CommandResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = "");

// The test's environment for a program it starts (runCommand, and
// SpawnedProgram): where the test names none, a user folder for the
// engine's own files (ZYR_USER_FOLDER) and a random-seed file for PuTTY's
// tools (PUTTYRANDOMSEED) of the test process's own, so that no program a
// test starts writes into the real home; without googletest's sharding
// variables, so that a test's own program run again runs the test it names.
// Laid out before a fork.
std::vector<std::string> childEnvironment();

// Removes the folder childEnvironment named when this process made it (not
// when a forked child shares its parent's). A forked child that ends with
// _exit, which runs no destructor of a static, calls it first: a child
// acting as another user that started a program otherwise left an empty
// folder of that user's in the temporary folder.
void removeChildEnvironmentFolder();

// The program's path as PATH finds it; empty when it is not there.
std::string programPath(const std::string& name);

// True when the program can be found on PATH. A test that needs the program
// skips when it is missing; in CI (CI=true), where the dependency script must
// have installed it, a missing program is also recorded as a test failure.
bool haveProgram(const std::string& name);

// True when python3 can import the module; missing in CI fails as above.
bool havePythonModule(const std::string& module);

// The python3 to run: /usr/bin/python3 when it is there, else python3 as
// PATH finds it.
std::string python();

// True when /usr/bin/python3 is there or python3 is on PATH; missing in CI
// fails as above.
bool havePython();

// True when the environment says this is a CI run (CI=true or CI=1).
bool inCI();

// Lower-case hexadecimal of bytes, and back.
std::string toHex(const std::string& bytes);
std::string fromHex(const std::string& hex);

}  // namespace zyrtest
