// A tree of 100,000 files (100 folders of 1,000 files of a few bytes) in
// one remove, one chmod -R and one chown -R beside GNU rm -r, chmod -R and
// chown -R over a fresh copy of the same tree, in the same run: the test
// server serves one standalone operation a session beneath its root, and
// the test client names the tree's top. The engine's rows are timed from
// the client's start to its end (connection, handshake and every file's
// report included), and again less the time of the same operation on a
// one-file tree, which leaves the files alone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFixtures.h"
#include "bench/EnginePrograms.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int FOLDERS = 100;
constexpr int PER_FOLDER = 1000;
constexpr int FILES = FOLDERS * PER_FOLDER;

// root/t with folders of files each, mode 0644, whatever was there gone.
bool makeTree(const std::string& root, int folders, int files) {
    std::filesystem::remove_all(root + "/t");
    if (::mkdir((root + "/t").c_str(), 0755) != 0) return false;
    for (int i = 0; i < folders; ++i) {
        const std::string folder = root + "/t/d" + std::to_string(100 + i);
        if (::mkdir(folder.c_str(), 0755) != 0) return false;
        for (int j = 0; j < files; ++j) {
            const int fd = ::open((folder + "/f" + std::to_string(1000 + j)).c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, "x\n", 2) != 2) return false;
            ::close(fd);
        }
    }
    return true;
}

// Every entry below root/t (the folders and the files) passes check.
template <class Check>
bool allEntries(const std::string& root, Check check) {
    int entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/t")) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0 || !check(st)) return false;
        ++entries;
    }
    return entries == FOLDERS + FILES;
}

bool removed(const std::string& root) {
    return !std::filesystem::exists(root + "/t");
}
bool modesChanged(const std::string& root) {
    return allEntries(root, [](const struct stat& st) { return (st.st_mode & 07777) == 0750; });
}
bool ownersChanged(const std::string& root) {
    return allEntries(root, [](const struct stat& st) { return st.st_uid == 1234 && st.st_gid == 5678; });
}

// One operation's words with the tree's top as their last, what the server
// serves for it and the check that it did its work.
struct Operation {
    std::vector<std::string> words;
    const char* serve;
    bool (*done)(const std::string& root);
};

const Operation REMOVE = {{"rm", "-r", "t"}, "serve=remove", removed};
const Operation CHMOD = {{"chmod", "-R", "750", "t"}, "serve=chattr", modesChanged};
const Operation CHOWN = {{"chown", "-R", "1234:5678", "t"}, "serve=chattr", ownersChanged};

void runEngine(benchmark::State& state, const Operation& operation) {
    if (::geteuid() != 0 && operation.done == ownersChanged) {
        state.SkipWithError("changing owners needs root");
        return;
    }
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    zyrbench::EngineServer server(root, 1, {operation.serve});
    if (!server.failure().empty()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    const auto timed = [&](int folders, int files) {
        if (!makeTree(root, folders, files)) {
            state.SkipWithError("the tree could not be made");
            return -1.0;
        }
        const zyrbench::TimedRun run = zyrbench::runEngineClient(server.port(), "31", false, 1, operation.words);
        if (!run.failure.empty()) state.SkipWithError(run.failure.c_str());
        return run.seconds;
    };
    double whole = 0;
    double one = 0;
    for (auto _ : state) {
        whole = timed(FOLDERS, PER_FOLDER);
        if (whole >= 0 && !operation.done(root)) state.SkipWithError("the operation left files undone");
        one = timed(1, 1);
        if (whole < 0 || one < 0) return;
        state.SetIterationTime(whole);
    }
    state.counters["files"] = FILES;
    state.counters["without_session_ms"] = (whole - one) * 1e3;
}

void runCoreutils(benchmark::State& state, const Operation& operation) {
    if (::geteuid() != 0 && operation.done == ownersChanged) {
        state.SkipWithError("changing owners needs root");
        return;
    }
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    std::vector<std::string> argv = operation.words;
    argv.back() = root + "/t";
    for (auto _ : state) {
        if (!makeTree(root, FOLDERS, PER_FOLDER)) {
            state.SkipWithError("the tree could not be made");
            return;
        }
        const double seconds = zyrbench::runTool(argv);
        if (seconds < 0 || !operation.done(root)) {
            state.SkipWithError("the coreutils run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["files"] = FILES;
}

void BM_Remove100kEngine(benchmark::State& state) {
    runEngine(state, REMOVE);
}
void BM_Remove100kGnuRm(benchmark::State& state) {
    runCoreutils(state, REMOVE);
}
void BM_ChangeModes100kEngine(benchmark::State& state) {
    runEngine(state, CHMOD);
}
void BM_ChangeModes100kGnuChmod(benchmark::State& state) {
    runCoreutils(state, CHMOD);
}
void BM_ChangeOwners100kEngine(benchmark::State& state) {
    runEngine(state, CHOWN);
}
void BM_ChangeOwners100kGnuChown(benchmark::State& state) {
    runCoreutils(state, CHOWN);
}
BENCHMARK(BM_Remove100kEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Remove100kGnuRm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ChangeModes100kEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ChangeModes100kGnuChmod)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ChangeOwners100kEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ChangeOwners100kGnuChown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
