// The receiving side of an upload watched from outside: the server's file
// calls under strace, a destination that runs out of space, and a server
// that runs as an unprivileged user.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/FileTree.h"
#include "testsupport/SystemCallTrace.h"
#include "testsupport/TempDir.h"
#include "testsupport/tests/EndToEndFixture.h"
#include "testsupport/tests/EndToEndTestUser.h"

namespace {

using namespace zyrtest::e2e;
namespace fs = std::filesystem;

const std::string SUCCESS = "0x0000";
const std::string ACCESS_DENIED = "0xA003";
const std::string WRITE_ERROR = "0xA005";
const std::string NOT_PERMITTED = "0xB802";
const std::string DISK_FULL = "0xBFFD";
const std::string OUT_OF_DOCUMENT_ROOT = "0xAFFE";
// What the client says beside the codes a user can act on.
const std::string DENIED_SAYS = "Permission denied.";
const std::string WRITE_ERROR_SAYS =
    "Writing a file was failed: the disk may be full, the file system read-only or the folder not writable.";
const std::string DISK_FULL_SAYS = "No space is left on the disk.";
const std::string NOT_PERMITTED_SAYS =
    "Operation not permitted: the user lacks the right to the change (as for a change of owner or group) or the file "
    "system refused it (the file or its folder may be immutable).";

// Bytes that differ from one seed to another.
std::string contents(size_t size, unsigned seed) {
    std::string out(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : out) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

class ReceivingSafety : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        root = work.file("root");
        ::mkdir(root.c_str(), 0755);
        source = work.file("src");
        ::mkdir(source.c_str(), 0755);
    }

    // A server of one upload a session beneath root, writing through
    // temporary files when atomic; its TCP port.
    std::string startReceiver(bool atomic, uint32_t sessions = 1) {
        std::vector<std::string> options = {"root=" + root, "sessions=" + std::to_string(sessions)};
        if (atomic) options.emplace_back("atomic");
        return startServer(options);
    }

    // The document root becomes the user's, as a home is, which the user
    // reaches: a session given to that user acts with its rights.
    void giveRootTo(uid_t uid, gid_t gid) {
        ASSERT_EQ(::chmod(work.path().c_str(), 0755), 0);
        ASSERT_EQ(::chown(root.c_str(), uid, gid), 0);
    }

    Said upload(const std::string& port, const std::vector<std::string>& words) {
        return finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, words));
    }

    zyrtest::TempDir work;
    std::string root;
    std::string source;
};

// ---- the server's file calls ----------------------------------------------

class TracedReceiver : public ReceivingSafety {
protected:
    void SetUp() override {
        ReceivingSafety::SetUp();
        if (IsSkipped()) return;
        if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace is missing";
        ::mkdir(traces.file("t").c_str(), 0755);
        // A umask of its own, which each file written ends under, and no
        // leak check on exit in a sanitized build: LeakSanitizer cannot
        // work in a process that strace holds.
        serverWrapper = {
            "/bin/sh", "-c",
            "umask 027; export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"; exec \"$@\"", "sh"};
        const auto trace = zyrtest::traceWords(traces.file("t/call"));
        serverWrapper.insert(serverWrapper.end(), trace.begin(), trace.end());
    }

    std::vector<std::vector<zyrtest::SystemCall>> trace() const { return zyrtest::readTrace(traces.file("t/call")); }

    // Every file the server opened to write or create was opened by one
    // name in a directory it holds, never following a link at that name.
    void expectEveryWriteOpenIsOneNameWithoutFollowing() const {
        for (const auto& calls : trace()) {
            for (const auto& call : calls) {
                zyrtest::OpenCall open;
                if (!zyrtest::asOpen(call, open)) continue;
                const bool writes = zyrtest::hasFlag(open.flags, "O_WRONLY") ||
                                    zyrtest::hasFlag(open.flags, "O_RDWR") || zyrtest::hasFlag(open.flags, "O_CREAT");
                if (!writes || open.path == "/dev/null") continue;
                EXPECT_TRUE(zyrtest::hasFlag(open.flags, "O_NOFOLLOW")) << call.name << " " << open.path;
                EXPECT_EQ(open.path.find('/'), std::string::npos) << call.name << " " << open.path;
            }
        }
    }

    zyrtest::TempDir traces;
};

// An upload over an existing tree: the file it replaces, a link at one of
// its names that leads out of the destination (to a file elsewhere in the
// document root) and a new name. Each file is written to a temporary file
// of a random name made exclusively with mode 0600, and put in place by one
// rename over its name; nothing is removed first, and the link is replaced,
// not written through. Complete, the replaced file keeps its mode and the
// others have the mode a new file gets.
TEST_F(TracedReceiver, AnOverwriteGoesThroughExclusiveTemporariesAndOneRenameEach) {
    const std::string tree = source + "/tree";
    ::mkdir(tree.c_str(), 0755);
    const std::map<std::string, std::string> sent = {
        {"replaced.bin", contents(3 << 20, 1)}, {"link.bin", contents(70000, 2)}, {"new.txt", "a new file\n"}};
    for (const auto& [name, bytes] : sent) work.write("src/tree/" + name, bytes);
    const std::string destination = root + "/up/tree";
    fs::create_directories(destination);
    ::mkdir((root + "/elsewhere").c_str(), 0755);
    ASSERT_EQ(::chmod(work.write("root/up/tree/replaced.bin", "the previous contents\n").c_str(), 0600), 0);
    const std::string victim = work.write("root/elsewhere/victim", "not to be written\n");
    fs::create_symlink("../../elsewhere/victim", destination + "/link.bin");

    const std::string port = startReceiver(true);
    ASSERT_FALSE(port.empty());
    const Said up = upload(port, {"recursive", "upload", tree, "up"});
    EXPECT_EQ(up.exitCode(), SUCCESS) << up.told();
    EXPECT_EQ(serverReason(), SUCCESS);
    ASSERT_TRUE(server->wait(WAIT).has_value());

    for (const auto& [name, bytes] : sent) {
        EXPECT_FALSE(fs::is_symlink(destination + "/" + name)) << name;
        EXPECT_EQ(zyrtest::readFile(destination + "/" + name), bytes) << name;
        struct stat st {};
        ASSERT_EQ(::lstat((destination + "/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, name == "replaced.bin" ? 0600u : 0640u) << name;
    }
    EXPECT_EQ(zyrtest::readFile(victim), "not to be written\n");
    EXPECT_EQ(namesIn(destination), std::set<std::string>({"replaced.bin", "link.bin", "new.txt"}));

    std::map<std::string, std::string> temporaryOf;  // final name -> its temporary's name
    std::map<std::string, int> renamesOnto;
    for (const auto& calls : trace()) {
        bool drewRandom = false;
        for (const auto& call : calls) {
            if (call.name == "getrandom") drewRandom = true;
            zyrtest::OpenCall open;
            if (zyrtest::asOpen(call, open) && zyrtest::hasFlag(open.flags, "O_CREAT")) {
                EXPECT_TRUE(zyrtest::hasFlag(open.flags, "O_EXCL")) << open.path;
                EXPECT_TRUE(zyrtest::hasFlag(open.flags, "O_NOFOLLOW")) << open.path;
                EXPECT_EQ(open.mode, "0600") << open.path;
                EXPECT_TRUE(drewRandom) << "no random draw before " << open.path;
                std::smatch parts;
                ASSERT_TRUE(std::regex_match(open.path, parts, std::regex(R"(\.(.+)\.[A-Za-z0-9]{6})"))) << open.path;
                EXPECT_NE(call.result, "-1") << open.path;
                temporaryOf[parts[1]] = open.path;
            }
            if (call.name.rfind("rename", 0) == 0) {
                const size_t to = call.name == "rename" ? 1 : 3;
                ASSERT_GT(call.arguments.size(), to);
                const std::string target = zyrtest::unquoted(call.arguments[to]);
                ++renamesOnto[target];
                EXPECT_EQ(zyrtest::unquoted(call.arguments[call.name == "rename" ? 0 : 1]), temporaryOf[target]);
                EXPECT_EQ(call.result, "0") << target;
            }
            if (call.name.rfind("unlink", 0) == 0) {
                const std::string removed = zyrtest::unquoted(call.arguments[call.name == "unlink" ? 0 : 1]);
                EXPECT_EQ(sent.count(fs::path(removed).filename().string()), 0u) << "removed " << removed;
            }
            EXPECT_NE(call.name, "truncate");
        }
    }
    for (const auto& [name, bytes] : sent) {
        EXPECT_EQ(temporaryOf.count(name), 1u) << "no temporary for " << name;
        EXPECT_EQ(renamesOnto[name], 1) << name;
    }
    EXPECT_EQ(temporaryOf.size(), sent.size());
    expectEveryWriteOpenIsOneNameWithoutFollowing();
}

// A run over a tree the destination already holds as it is: each file is
// looked at and left, and the server's file calls stay a handful a file
// (the checks that the file lies beneath the document root do not walk the
// path component by component, the document root is resolved once, and a
// synchronisation compares sizes and times from one look at the
// destination, through a directory held from one file to the next, which
// also tells the check where the file lies), with nothing written.
struct UpToDateCase {
    const char* name;
    std::vector<std::string> words;
    size_t callsAFile;
};

void PrintTo(const UpToDateCase& c, std::ostream* out) {
    *out << c.name;
}

class TracedReceiverUpToDate : public TracedReceiver, public ::testing::WithParamInterface<UpToDateCase> {};

TEST_P(TracedReceiverUpToDate, AnUpToDateTreeCostsAFewFileCallsAFile) {
    const UpToDateCase& c = GetParam();
    constexpr int DIRECTORIES = 3;
    constexpr int FILES = 40;
    const std::string tree = source + "/deep/er/tree";
    for (int d = 0; d < DIRECTORIES; ++d) {
        fs::create_directories(tree + "/d" + std::to_string(d));
        for (int f = 0; f < FILES; ++f) {
            work.write("src/deep/er/tree/d" + std::to_string(d) + "/f" + std::to_string(f), contents(100 + f, f));
        }
    }
    fs::create_directories(root + "/up");
    ASSERT_EQ(zyrtest::runCommand({"cp", "-a", tree, root + "/up/"}).status, 0);

    const std::string port = startReceiver(false);
    ASSERT_FALSE(port.empty());
    std::vector<std::string> words = c.words;
    words.insert(words.end(), {"upload", tree, "up"});
    const Said up = upload(port, words);
    EXPECT_EQ(up.exitCode(), SUCCESS) << up.told();
    EXPECT_EQ(serverReason(), SUCCESS);
    ASSERT_TRUE(server->wait(WAIT).has_value());

    size_t calls = 0;
    for (const auto& thread : trace()) {
        for (const auto& call : thread) {
            zyrtest::OpenCall open;
            if (zyrtest::asOpen(call, open)) {
                EXPECT_FALSE(zyrtest::hasFlag(open.flags, "O_CREAT")) << open.path;
                EXPECT_FALSE(zyrtest::hasFlag(open.flags, "O_WRONLY")) << open.path;
            }
            EXPECT_EQ(call.name.rfind("rename", 0), std::string::npos) << call.name;
            ++calls;
        }
    }
    EXPECT_LE(calls, c.callsAFile * DIRECTORIES * FILES) << calls << " calls";
}

INSTANTIATE_TEST_SUITE_P(Runs, TracedReceiverUpToDate,
                         ::testing::Values(UpToDateCase{"update", {"recursive", "perms", "mode=UPDATE"}, 20},
                                           UpToDateCase{"sync", {"recursive", "sync"}, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    bool atomic;
    bool outOfTheRoot;  // else to a file of the document root outside the destination
    const char* exit;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class TracedReceiverLink : public TracedReceiver, public ::testing::WithParamInterface<LinkCase> {};

// A link at a name the upload writes is never written through: out of the
// document root the file is refused as outside it, written in place the
// file is refused as a destination of another kind (0xA011, not as a write
// error), and through a temporary file the link itself is replaced.
TEST_P(TracedReceiverLink, NothingIsWrittenThroughALinkAtAWrittenName) {
    const LinkCase& c = GetParam();
    const std::string tree = source + "/tree";
    ::mkdir(tree.c_str(), 0755);
    work.write("src/tree/link.bin", contents(5000, 3));
    const std::string destination = root + "/tree";
    ::mkdir(destination.c_str(), 0755);
    ::mkdir(work.file("outside").c_str(), 0755);
    ::mkdir((root + "/elsewhere").c_str(), 0755);
    const std::string victim = work.write(c.outOfTheRoot ? "outside/victim" : "root/elsewhere/victim", "keep me\n");
    fs::create_symlink(c.outOfTheRoot ? victim : "../elsewhere/victim", destination + "/link.bin");

    const std::string port = startReceiver(c.atomic);
    ASSERT_FALSE(port.empty());
    const Said up = upload(port, {"recursive", "upload", tree, "."});
    EXPECT_EQ(up.exitCode(), c.exit) << up.told();
    ASSERT_TRUE(server->wait(WAIT).has_value());

    EXPECT_EQ(zyrtest::readFile(victim), "keep me\n");
    EXPECT_EQ(fs::is_symlink(destination + "/link.bin"), c.exit != SUCCESS);
    EXPECT_EQ(namesIn(destination), std::set<std::string>({"link.bin"}));
    expectEveryWriteOpenIsOneNameWithoutFollowing();
}

INSTANTIATE_TEST_SUITE_P(Links, TracedReceiverLink,
                         ::testing::Values(LinkCase{"temporary_link_in_the_root", true, false, "0x0000"},
                                           LinkCase{"temporary_link_out_of_the_root", true, true, "0xAFFE"},
                                           LinkCase{"in_place_link_in_the_root", false, false, "0xA011"},
                                           LinkCase{"in_place_link_out_of_the_root", false, true, "0xAFFE"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a full destination ---------------------------------------------------

constexpr size_t SPACE = 4 << 20;

// A small file system at a directory for as long as the object lives
// (read-only when asked), when the machine lets this process mount one.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& at, bool readOnly = false) : _at(at) {
        _mounted = ::mount("tmpfs", at.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0,
                           ("size=" + std::to_string(SPACE)).c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (_mounted) ::umount2(_at.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return _mounted; }

private:
    std::string _at;
    bool _mounted = false;
};

// A file larger than the space left fails as a full disk (0xBFFD), told as
// such; the file it was to replace stays as it was, and neither a partial
// file under the final name nor a temporary file is left, whether a file
// was there before or not. Without a mount the server's files are limited
// in size instead, its signal for that ignored, so that the write fails
// with EFBIG, a write error.
TEST_F(ReceivingSafety, RunningOutOfSpaceKeepsThePreviousFileAndLeavesNoPartialOne) {
    const std::string full = root + "/full";
    ::mkdir(full.c_str(), 0755);
    const SmallFileSystem space(full);
    if (!space.mounted()) {
        if (!zyrtest::haveProgram("prlimit")) GTEST_SKIP() << "no mount and no prlimit";
        serverWrapper = {"/bin/sh",
                         "-c",
                         "trap '' XFSZ; exec \"$@\"",
                         "sh",
                         zyrtest::programPath("prlimit"),
                         "--fsize=" + std::to_string(SPACE),
                         "--"};
    }
    const std::string previous = contents(64 << 10, 4);
    work.write("root/full/kept.bin", previous);
    const std::string large = work.write("src/large.bin", contents(SPACE + (2 << 20), 5));

    const std::string port = startReceiver(true, 2);
    ASSERT_FALSE(port.empty());
    const std::string& failure = space.mounted() ? DISK_FULL : WRITE_ERROR;
    const std::string& says = space.mounted() ? DISK_FULL_SAYS : WRITE_ERROR_SAYS;
    for (const char* target : {"full/kept.bin", "full/fresh.bin"}) {
        const Said up = upload(port, {"upload", large, target});
        EXPECT_EQ(up.exitCode(), failure) << target << "\n" << up.err;
        EXPECT_NE(up.out.find("exit " + failure + " " + says + "\n"), std::string::npos) << up.out;
        EXPECT_EQ(serverReason(), failure) << target;
        EXPECT_EQ(zyrtest::readFile(full + "/kept.bin"), previous) << target;
        EXPECT_EQ(namesIn(full), std::set<std::string>({"kept.bin"})) << target;
    }
}

// The bytes the client heard of a file its write filled the disk with,
// summed over its acknowledgements: the count of a failed file.
unsigned long long heardWritten(const std::string& log) {
    static const std::regex heard("file_written_received (\\d+)");
    unsigned long long sum = 0;
    for (std::sregex_iterator at(log.begin(), log.end(), heard), end; at != end; ++at)
        sum += std::stoull((*at)[1].str());
    return sum;
}

// A file written in place until the disk is full fails with what it wrote
// counted: the client hears of the bytes the server wrote up to its last
// whole chunk, which the partial file left on the disk holds, not of its
// first chunk alone.
TEST_F(ReceivingSafety, AFileThatFillsTheDiskIsCountedWithWhatItWrote) {
    const std::string full = root + "/full";
    ::mkdir(full.c_str(), 0755);
    const SmallFileSystem space(full);
    if (!space.mounted()) GTEST_SKIP() << "no mount (needs root)";
    const std::string large = work.write("src/large.bin", contents(SPACE + (2 << 20), 5));
    clientEnvironment = {"ZYR_TEST_LOG_LEVEL=2"};
    const std::string port = startReceiver(false);
    ASSERT_FALSE(port.empty());
    const Said up = upload(port, {"acks", "upload", large, "full/large.bin"});
    EXPECT_EQ(up.exitCode(), DISK_FULL) << up.out;
    EXPECT_EQ(serverReason(), DISK_FULL);
    struct stat landed {};
    ASSERT_EQ(::stat((full + "/large.bin").c_str(), &landed), 0);
    const auto written = static_cast<unsigned long long>(landed.st_size);
    EXPECT_GT(written, SPACE / 2);
    const unsigned long long heard = heardWritten(up.err);
    EXPECT_LE(heard, written);
    // What the failed chunk wrote before the disk was full is not told.
    EXPECT_GT(heard + (1 << 20), written) << "heard " << heard << " of " << written;
}

// A read-only destination is a write error too, and the client says what
// may have caused it beside the code.
TEST_F(ReceivingSafety, AReadOnlyFileSystemIsAWriteErrorThatSaysSo) {
    const std::string readOnly = root + "/ro";
    ::mkdir(readOnly.c_str(), 0755);
    const SmallFileSystem mounted(readOnly, true);
    if (!mounted.mounted()) GTEST_SKIP() << "no mount";
    const std::string file = work.write("src/one.bin", contents(4096, 8));
    const std::string port = startReceiver(true);
    ASSERT_FALSE(port.empty());
    const Said up = upload(port, {"upload", file, "ro/one.bin"});
    EXPECT_EQ(up.exitCode(), WRITE_ERROR) << up.out << up.err;
    EXPECT_NE(up.out.find("exit " + WRITE_ERROR + " " + WRITE_ERROR_SAYS + "\n"), std::string::npos) << up.out;
    EXPECT_EQ(serverReason(), WRITE_ERROR);
    EXPECT_TRUE(namesIn(readOnly).empty());
}

// A folder or file made immutable (chattr +i) for as long as the object
// lives.
class Immutable {
public:
    explicit Immutable(const std::string& at) : _at(at) {
        _made = zyrtest::haveProgram("chattr") && zyrtest::runCommand({"chattr", "+i", at}).status == 0;
    }
    ~Immutable() {
        if (_made) zyrtest::runCommand({"chattr", "-i", _at});
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool made() const { return _made; }

private:
    std::string _at;
    bool _made = false;
};

// A folder the file system refuses to change even to root (immutable)
// refuses a file, through a temporary file or in place, and a folder made in
// it, as an operation not permitted, and the client says so; nothing is
// written. So does an immutable file that a file would overwrite, where the
// check of its rights before the temporary file said permission denied.
TEST_F(ReceivingSafety, AnImmutableFolderRefusesAsAnOperationNotPermitted) {
    const std::string locked = root + "/locked";
    ::mkdir(locked.c_str(), 0755);
    ::mkdir((source + "/tree").c_str(), 0755);
    const std::string file = work.write("src/tree/one.bin", contents(4096, 10));
    ::mkdir((root + "/open").c_str(), 0755);
    const std::string kept = work.write("root/open/kept.bin", "kept\n");
    const Immutable immutable(locked);
    const Immutable immutableFile(kept);
    if (!immutable.made() || !immutableFile.made())
        GTEST_SKIP() << "chattr +i needs root and a file system that keeps the flag";
    for (const bool atomic : {true, false}) {
        const std::string port = startReceiver(atomic, 3);
        ASSERT_FALSE(port.empty());
        const Said over = upload(port, {"upload", file, "open/kept.bin"});
        EXPECT_EQ(over.exitCode(), NOT_PERMITTED) << atomic << "\n" << over.told();
        EXPECT_EQ(serverReason(), NOT_PERMITTED) << atomic;
        EXPECT_EQ(zyrtest::readFile(kept), "kept\n");
        EXPECT_EQ(namesIn(root + "/open"), std::set<std::string>({"kept.bin"}));
        for (const auto& words : {std::vector<std::string>{"upload", file, "locked/one.bin"},
                                  std::vector<std::string>{"recursive", "upload", source + "/tree", "locked/tree"}}) {
            const Said up = upload(port, words);
            EXPECT_EQ(up.exitCode(), NOT_PERMITTED) << atomic << " " << words.back() << "\n" << up.told();
            EXPECT_NE(up.out.find("exit " + NOT_PERMITTED + " " + NOT_PERMITTED_SAYS + "\n"), std::string::npos)
                << up.out;
            EXPECT_EQ(serverReason(), NOT_PERMITTED) << atomic << " " << words.back();
            EXPECT_TRUE(namesIn(locked).empty());
        }
        server.reset();
    }
}

// ---- a root-run receiver -----------------------------------------------------

// With attributes kept, a server run as root keeps a peer's set-user-id and
// set-group-id bits only where it may give the entry any owner: serving
// each user as itself, it does; giving what a session makes to the local
// user it let the peer in as, it keeps the other mode bits but neither bit,
// whichever owner the peer names (root or another user).
TEST_F(ReceivingSafety, ARootServerKeepsSetIdBitsOnlyWhereItMayGiveAnyOwner) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", nobody, nogroup) || nobody == 0) {
        GTEST_SKIP() << "needs root and the user nobody";
    }
    ::mkdir((source + "/tree").c_str(), 0755);
    const std::string roots = work.write("src/tree/roots.bin", contents(4096, 9));
    ASSERT_EQ(::chmod(roots.c_str(), 06755), 0);
    const std::string others = work.write("src/tree/others.bin", "another user's\n");
    ASSERT_EQ(::chown(others.c_str(), 4321, 4321), 0);
    ASSERT_EQ(::chmod(others.c_str(), 04755), 0);

    giveRootTo(nobody, nogroup);
    for (const bool asNobody : {false, true}) {
        const std::string into = asNobody ? "as-nobody" : "as-itself";
        std::vector<std::string> options = {"root=" + root, "sessions=1"};
        if (asNobody) options.emplace_back("unix-user=nobody");
        const std::string port = startServer(options);
        ASSERT_FALSE(port.empty());
        const Said up = upload(port, {"recursive", "perms", "upload", source + "/tree", into});
        EXPECT_EQ(up.exitCode(), SUCCESS) << up.told();
        struct stat st {};
        ASSERT_EQ(::stat((root + "/" + into + "/roots.bin").c_str(), &st), 0) << into;
        EXPECT_EQ(st.st_mode & 07777, asNobody ? 0755u : 06755u) << into;
        ASSERT_EQ(::stat((root + "/" + into + "/others.bin").c_str(), &st), 0) << into;
        EXPECT_EQ(st.st_mode & 07777, asNobody ? 0755u : 04755u) << into;
    }
}

// A server that gives what a session makes to nobody: what the session
// uploads, with or without the peer's attributes, belongs to nobody, not to
// root, whatever owner the peer's files had; a change of attributes does
// what nobody may: it gives no owner but nobody and its group, changes
// nobody's own files only, and neither gives root's file away nor makes it
// set-user-id. One terminal session runs every step.
TEST_F(ReceivingSafety, AMappedSessionGivesWhatItMakesAndChangesOnlyToItsUser) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", nobody, nogroup) || nobody == 0) {
        GTEST_SKIP() << "needs root and the user nobody";
    }
    const std::string prog = work.write("src/prog", "#!/bin/sh\nid -u\n");
    ASSERT_EQ(::chmod(prog.c_str(), 0755), 0);
    ::mkdir((source + "/tree").c_str(), 0755);
    work.write("src/tree/inner.txt", "inner\n");
    // root's own, beside what the session makes
    const std::string theirs = root + "/theirs";
    ASSERT_EQ(zyrtest::runCommand({"sh", "-c", "echo t > \"$1\" && chmod 755 \"$1\"", "sh", theirs}).status, 0);
    giveRootTo(nobody, nogroup);
    const std::string port = startServer({"root=" + root, "terminal", "unix-user=nobody", "sessions=1"});
    ASSERT_FALSE(port.empty());
    const std::string script =
        work.write("script", "upload " + prog + " prog\n" + "recursive perms upload " + source + "/tree tree\n" +
                                 "chmod 4755 theirs\n"
                                 "chmod 2755 tree\n"
                                 "chown 0:0 prog\n"
                                 "chown 0 tree/inner.txt\n"
                                 "chown " +
                                 std::to_string(nobody) + ":" + std::to_string(nogroup) +
                                 " theirs\n"
                                 "chmod 4755 prog\n");
    const Said said = finishSaying(*startClient(port, "alice", PASSWORD, "31", "", false, {"script", script}));
    // The two owners nobody may not give and the two changes of root's file
    // are refused, each with the system's reason.
    EXPECT_EQ(countOf(said.out, "exit 0xB802"), 4u) << said.told();
    EXPECT_EQ(countOf(said.out, "exit 0x0000"), 4u) << said.told();
    struct Expected {
        const char* path;
        uid_t uid;
        gid_t gid;
        unsigned mode;
    };
    for (const Expected& e : {Expected{"prog", nobody, nogroup, 04755}, Expected{"tree", nobody, nogroup, 02755},
                              Expected{"tree/inner.txt", nobody, nogroup, 0644}, Expected{"theirs", 0, 0, 0755}}) {
        SCOPED_TRACE(e.path);
        struct stat st {};
        ASSERT_EQ(::lstat((root + "/" + e.path).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, e.uid);
        EXPECT_EQ(st.st_gid, e.gid);
        EXPECT_EQ(st.st_mode & 07777, e.mode);
    }
}

// A session that gives what it makes to nobody applies no owner the peer's
// owner settings name (here root's) to what it writes: neither to nobody's
// file that was there and is written in place, which keeps its owner, nor
// to a file it makes, which is nobody's.
TEST_F(ReceivingSafety, AMappedSessionAppliesNoOwnerThePeerAsksForToAFileWrittenInPlace) {
    uid_t nobody = 0;
    gid_t nogroup = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", nobody, nogroup) || nobody == 0) {
        GTEST_SKIP() << "needs root and the user nobody";
    }
    ::mkdir((source + "/tree").c_str(), 0755);
    work.write("src/tree/theirs.txt", "the new contents, longer than the old\n");
    work.write("src/tree/new.txt", "new\n");
    ::mkdir((root + "/tree").c_str(), 0755);
    ASSERT_EQ(::chown((root + "/tree").c_str(), nobody, nogroup), 0);
    const std::string theirs = work.write("root/tree/theirs.txt", "old\n");
    ASSERT_EQ(::chown(theirs.c_str(), nobody, nogroup), 0);
    giveRootTo(nobody, nogroup);
    const std::string port = startServer({"root=" + root, "unix-user=nobody", "sessions=1"});
    ASSERT_FALSE(port.empty());
    const Said up = upload(port, {"recursive", "sync", "inplace", "owners=0:0", "upload", source + "/tree/", "tree"});
    EXPECT_EQ(up.exitCode(), SUCCESS) << up.told();
    EXPECT_EQ(zyrtest::readFile(theirs), "the new contents, longer than the old\n");
    for (const char* name : {"theirs.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(::lstat((root + "/tree/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody);
        EXPECT_EQ(st.st_gid, nogroup);
    }
}

// ---- an unprivileged receiver -----------------------------------------------

// A user made for the test and removed after it; the server runs as that
// user (its own group only) and owns the document root.
class UnprivilegedReceiver : public ReceivingSafety {
protected:
    void SetUp() override {
        ReceivingSafety::SetUp();
        if (IsSkipped()) return;
        if (!EndToEndTestUser::possible()) GTEST_SKIP() << "making a user needs root, useradd and setpriv";
        user = std::make_unique<EndToEndTestUser>("zyrsafety");
        ASSERT_TRUE(user->made());
        uid = user->uid;
        gid = user->gid;
        serveAs(*user, work, {root});
    }
    void TearDown() override {
        EndToEnd::TearDown();
        server.reset();
        user.reset();
    }

    std::unique_ptr<EndToEndTestUser> user;
    uid_t uid = 0;
    gid_t gid = 0;
};

struct Refusal {
    const char* name;
    bool atomic;
    bool tree;
    const char* destination;  // below the document root
    const char* exit;
    const std::string* says;  // what the client says beside the code
};

void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name;
}

class UnprivilegedRefusal : public UnprivilegedReceiver, public ::testing::WithParamInterface<Refusal> {};

// Where the server's user may not write, the upload is refused and nothing
// is written: a file (through a temporary file or in place) into a
// directory of root's, or over a file of root's in a directory of its own; a
// tree whose directory it cannot make.
TEST_P(UnprivilegedRefusal, IsRefusedAndWritesNothing) {
    const Refusal& r = GetParam();
    const std::string locked = root + "/locked";
    ::mkdir(locked.c_str(), 0755);
    const std::string mine = root + "/mine";
    ::mkdir(mine.c_str(), 0755);
    ASSERT_EQ(::chown(mine.c_str(), uid, gid), 0);
    const std::string kept = work.write("root/mine/kept.bin", "root's own\n");
    ::mkdir((source + "/tree").c_str(), 0755);
    work.write("src/tree/one.bin", contents(300000, 6));

    const std::string port = startReceiver(r.atomic);
    ASSERT_FALSE(port.empty());
    const std::vector<std::string> words =
        r.tree ? std::vector<std::string>{"recursive", "upload", source + "/tree", r.destination}
               : std::vector<std::string>{"upload", source + "/tree/one.bin", r.destination};
    const Said up = upload(port, words);
    EXPECT_EQ(up.exitCode(), r.exit) << up.told();
    EXPECT_NE(up.out.find("exit " + std::string(r.exit) + " " + *r.says + "\n"), std::string::npos) << up.out;
    EXPECT_EQ(serverReason(), r.exit);

    EXPECT_TRUE(namesIn(locked).empty());
    EXPECT_EQ(namesIn(mine), std::set<std::string>({"kept.bin"}));
    EXPECT_EQ(zyrtest::readFile(kept), "root's own\n");
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnprivilegedRefusal,
    ::testing::Values(Refusal{"temporary_into_roots_directory", true, false, "locked/one.bin", "0xA003", &DENIED_SAYS},
                      Refusal{"in_place_into_roots_directory", false, false, "locked/one.bin", "0xA003", &DENIED_SAYS},
                      Refusal{"temporary_over_roots_file", true, false, "mine/kept.bin", "0xA003", &DENIED_SAYS},
                      Refusal{"in_place_over_roots_file", false, false, "mine/kept.bin", "0xA003", &DENIED_SAYS},
                      Refusal{"tree_into_roots_directory", false, true, "locked/tree", "0xA003", &DENIED_SAYS}),
    [](const auto& info) { return std::string(info.param.name); });

// With attributes kept, an unprivileged receiver gives no file to the
// sender's owners (root's and another user's) and sets no set-user-id or
// set-group-id bit; the other mode bits and the contents arrive.
TEST_F(UnprivilegedReceiver, KeepsModesButNeitherOwnersNorSetIdBits) {
    zyrtest::makeFileTree(source + "/tree");
    const std::string setId = source + "/tree/set-id.bin";
    work.write("src/tree/set-id.bin", contents(4096, 7));
    ASSERT_EQ(::chmod(setId.c_str(), 06755), 0);
    const std::string others = source + "/tree/others.bin";
    work.write("src/tree/others.bin", "another user's\n");
    ASSERT_EQ(::chown(others.c_str(), 4321, 4321), 0);
    ASSERT_EQ(::chmod(others.c_str(), 02640), 0);

    for (bool atomic : {true, false}) {
        const std::string into = atomic ? "through-temporaries" : "in-place";
        const std::string port = startReceiver(atomic);
        ASSERT_FALSE(port.empty());
        const Said up = upload(port, {"recursive", "perms", "upload", source + "/tree", into});
        EXPECT_EQ(up.exitCode(), SUCCESS) << up.told();
        const std::string copy = root + "/" + into;
        EXPECT_EQ(zyrtest::treeContentsDigest(copy), zyrtest::treeContentsDigest(source + "/tree")) << into;

        for (const auto& entry : fs::recursive_directory_iterator(copy)) {
            struct stat st {};
            ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, uid) << entry.path();
            EXPECT_EQ(st.st_gid, gid) << entry.path();
            EXPECT_EQ(st.st_mode & (S_ISUID | S_ISGID), 0u) << entry.path();
        }
        struct stat st {};
        ASSERT_EQ(::stat((copy + "/set-id.bin").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u) << into;
        ASSERT_EQ(::stat((copy + "/others.bin").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << into;
    }
}

}  // namespace
