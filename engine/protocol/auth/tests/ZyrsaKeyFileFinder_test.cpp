/*
 * Checks how ZyrsaKeyFileFinder turns configured paths, a search directory or a resolver command
 * into key files. Token and path expansion are tested directly; the other tests build a finder
 * through createForPrivateKey or createForAuthorizedKeys and empty it with drain(), which takes
 * the path or, for resolver output, the text. File modes and owners are tested in a child that has
 * given up root, made by asUser(), because root would pass permission checks that an ordinary user
 * fails. The two tests that need root skip themselves without it.
 */
#include "engine/protocol/auth/ZyrsaKeyFileFinder.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

using _zyr::auth::ZyrsaKeyFileFinder;
using _zyr::security::ZyrsKeyFile;

namespace {

// Opens the protected steps of the finder to the tests.
struct FinderProbe : ZyrsaKeyFileFinder {
    using ZyrsaKeyFileFinder::_expandPath;
    using ZyrsaKeyFileFinder::ZyrsaKeyFileFinder;
};

// The user id is fixed at 1234, the value that %U takes in the expected paths.
FinderProbe authorizedProbe(const std::string& user, const std::string& home) {
    return FinderProbe("", "", ZyrsaKeyFileFinder::KIND_AUTHORIZED_KEYS_, {}, "", "", "", "", user, "", 1234, home, "");
}

// Every key file the finder hands out, by path (or text when it has none).
std::vector<std::string> drain(ZyrsaKeyFileFinder& finder) {
    std::vector<std::string> out;
    while (finder.hasNext()) {
        std::unique_ptr<ZyrsKeyFile> f(finder.createNext());
        out.push_back(f->hasPath() ? f->getPath() : f->getText());
    }
    EXPECT_EQ(finder.createNext(), nullptr);
    return out;
}

// Runs body in a forked child that has become the user; answers what body
// returned (lines joined by '\n'), so the test process keeps its identity.
std::string asUser(uid_t uid, gid_t gid, const std::function<std::string()>& body) {
    // The pipe carries the child's answer back. The parent closes its own write end, or its reads
    // would never see the end of the data.
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it never returns into the test runner and does not flush
    // output buffers copied from the parent.
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        // Groups go first and the user id last: once the process has stopped being root it may no
        // longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            out = "cannot drop";
        } else {
            // An exception must not leave the child's branch, so it is sent back as text starting
            // with "EXC " and makes the comparison in the test fail.
            try {
                out = body();
            } catch (const std::exception& e) {
                out = std::string("EXC ") + e.what();
            }
        }
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    // All output is read before waitpid, since a child whose answer overfills the pipe would
    // otherwise block in write and never exit.
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += s + "\n";
    return out;
}

}  // namespace

TEST(KeyFileFinderTokens, OneLeftToRightScan) {
    // The value for %u holds "%h" itself, so a second pass over the result would show up as
    // "/home/x" inside the name. For "%%%u" the first two signs give "%" and the remaining "%u"
    // gives "al%hce", which makes "%al%hce".
    const std::vector<std::pair<char, std::string>> tokens = {{'u', "al%hce"}, {'h', "/home/x"}};
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%%u", "%u"},                // the escaped percent is not the start of a token
        {"%h/%u", "/home/x/al%hce"},  // a value is never expanded again
        {"%%%u", "%al%hce"},
        {"%x%", "%x%"},  // unknown token and a trailing percent stay
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ZyrsaKeyFileFinder::replaceTokens(c.in, tokens), c.out) << c.in;
}

TEST(KeyFileFinderTokens, TildeAndRelativePaths) {
    auto probe = authorizedProbe("bob", "/Users/bob");
    EXPECT_EQ(probe._expandPath("~/.zyr/ak_%u_%U"), "/Users/bob/.zyr/ak_bob_1234");
    EXPECT_EQ(probe._expandPath("~"), "/Users/bob");
    // A relative path is taken from the home directory here, whereas relative private-key paths
    // are skipped.
    EXPECT_EQ(probe._expandPath("keys/ak"), "/Users/bob/keys/ak");
    // "~name" is that user's home, not the home followed by the name.
    const struct passwd* root = ::getpwuid(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(probe._expandPath(std::string("~") + root->pw_name + "/ak"), std::string(root->pw_dir) + "/ak");
    EXPECT_THROW(probe._expandPath("~no_such_user_zz/ak"), sefo::_rt::SefoIllegalArgumentException);
    // A user name that would lead out of the directory is refused.
    for (const char* user : {"../etc", "a/b"}) {
        auto bad = authorizedProbe(user, "/Users/bob");
        EXPECT_THROW(bad._expandPath("/keys/%u"), sefo::_rt::SefoIllegalArgumentException) << user;
    }
}

TEST(KeyFileFinderPaths, PrivateKeyPathsTokensSelectorAndSearchDirectory) {
    zyrtest::TempDir dir;
    for (const char* name : {"alice.key", "ALICE.KEY", "bob.key", "carol.pub"}) {
        ::chmod(dir.write(name, "k").c_str(), 0600);
    }
    const std::string d = dir.path();
    {
        // Search directory: the filter takes the user's name and ".key" in any case.
        std::unique_ptr<ZyrsaKeyFileFinder> f(
            ZyrsaKeyFileFinder::createForPrivateKey(d, ".key", {}, "", "alice", "pp", "carol"));
        auto found = drain(*f);
        // Directory order is not defined, so the result is sorted; capital letters sort before
        // small ones, which puts ALICE.KEY first.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (std::vector<std::string>{d + "/ALICE.KEY", d + "/alice.key"}));
    }
    {
        // A relative path is skipped and the next one tried; %u and %r expand.
        std::unique_ptr<ZyrsaKeyFileFinder> f(ZyrsaKeyFileFinder::createForPrivateKey(
            "", ".key", {"keys/id_rsa", d + "/%u.key", d + "/%r.pub", d + "/%%u.key"}, "", "alice", "pp", "carol"));
        // The last path expands to a file named "%u.key", which does not exist and is passed over
        // without an error. The rest come out in the order given.
        EXPECT_EQ(drain(*f), (std::vector<std::string>{d + "/alice.key", d + "/carol.pub"}));
    }
    {
        // With a selector only the matching key path is tried.
        std::unique_ptr<ZyrsaKeyFileFinder> f(ZyrsaKeyFileFinder::createForPrivateKey(
            "", ".key", {d + "/%u.key", d + "/bob.key"}, d + "/bob.key", "alice", "pp", "carol"));
        // %u.key expands to alice.key, which exists but is not the path selected.
        EXPECT_EQ(drain(*f), (std::vector<std::string>{d + "/bob.key"}));
        std::unique_ptr<ZyrsKeyFile> none(f->createNext());
        EXPECT_EQ(none, nullptr);
    }
    {
        std::unique_ptr<ZyrsaKeyFileFinder> f(
            ZyrsaKeyFileFinder::createForPrivateKey("", ".key", {d + "/bob.key"}, "", "alice", "secret", "carol"));
        std::unique_ptr<ZyrsKeyFile> file(f->createNext());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->getPath(), d + "/bob.key");
        EXPECT_EQ(file->getText(), "k");
    }
}

TEST(KeyFileFinderProtection, ModesOwnersAndSymlinksAsAnUnprivilegedUser) {
    uid_t uid = 0, otherUid = 0;
    gid_t gid = 0, otherGid = 0;
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other owners";
    if (!zyrtest::lookUpUser("nobody", uid, gid) || !zyrtest::lookUpUser("daemon", otherUid, otherGid))
        GTEST_SKIP() << "users missing";
    zyrtest::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // The owner nobody is also the user the finder runs as below; daemon stands for a stranger and
    // 0 for root.
    struct File {
        const char* name;
        mode_t mode;
        uid_t owner;
    } files[] = {{"m0600", 0600, uid},          {"m0640", 0640, uid},         {"m0644", 0644, uid},
                 {"m0664", 0664, uid},          {"m0400", 0400, uid},         {"root0644", 0644, 0},
                 {"other0600", 0600, otherUid}, {"other0644", 0644, otherUid}};
    for (const File& f : files) {
        const std::string path = dir.write(f.name, std::string("key of ") + f.name);
        ASSERT_EQ(::chown(path.c_str(), f.owner, gid), 0);
        ASSERT_EQ(::chmod(path.c_str(), f.mode), 0);
    }
    // The link leads to m0600, which both kinds of finder accept, yet neither expected list has
    // it: the link itself is refused.
    ASSERT_EQ(::symlink(dir.file("m0600").c_str(), dir.file("link").c_str()), 0);
    ::mkdir(dir.file("adir").c_str(), 0700);
    std::vector<std::string> paths;
    for (const char* name : {"m0600", "m0640", "m0644", "m0664", "m0400", "root0644", "other0600", "other0644", "link",
                             "adir", "missing"}) {
        paths.push_back(dir.file(name));
    }
    const std::string privateKeys = asUser(uid, gid, [&] {
        std::unique_ptr<ZyrsaKeyFileFinder> f(
            ZyrsaKeyFileFinder::createForPrivateKey("", ".key", paths, "", "nobody", "", "remote"));
        return joined(drain(*f));
    });
    // Of the files owned by nobody, 0640, 0644 and 0664 fail here: a private key may give group
    // and others no access.
    EXPECT_EQ(privateKeys, joined({dir.file("m0600"), dir.file("m0400")}));
    const std::string authorizedKeys = asUser(uid, gid, [&] {
        std::unique_ptr<ZyrsaKeyFileFinder> f(ZyrsaKeyFileFinder::createForAuthorizedKeys(
            "", "", paths, "", "", "", "nobody", static_cast<uint32_t>(uid), dir.path()));
        return joined(drain(*f));
    });
    // Authorized keys may be readable by others but not writable by the group, so 0664 fails. A
    // file of root's passes, while daemon's is refused even at 0644, where the finder's user is
    // able to read it.
    EXPECT_EQ(authorizedKeys, joined({dir.file("m0600"), dir.file("m0640"), dir.file("m0644"), dir.file("m0400"),
                                      dir.file("root0644")}));
}

namespace {

std::string writeScript(const zyrtest::TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.write(name, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
}

// The resolver user is root here, while user and home describe the account whose keys are asked
// for.
std::vector<std::string> resolve(const std::string& command, const std::string& args, const std::string& user = "bob",
                                 const std::string& home = "/Users/bob") {
    std::unique_ptr<ZyrsaKeyFileFinder> f(
        ZyrsaKeyFileFinder::createForAuthorizedKeys("", "", {}, command, args, "root", user, 1001, home));
    return drain(*f);
}

}  // namespace

TEST(KeyFileFinderResolver, ArgumentsLineEndsAndFailures) {
    zyrtest::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // Closing each argument with a bar makes its borders visible: two arguments print as
    // "bob|/Users/bob|".
    const std::string echo = writeScript(dir, "echo.sh", "for a in \"$@\"; do printf '%s|' \"$a\"; done\n");
    EXPECT_EQ(resolve(echo, "%u %h"), (std::vector<std::string>{"bob|/Users/bob|"}));
    EXPECT_EQ(resolve(echo, ""), (std::vector<std::string>{"bob|"}));
    EXPECT_EQ(resolve(echo, "  %u   x%%u  "), (std::vector<std::string>{"bob|x%u|"}));
    EXPECT_EQ(resolve(echo, "%u", "b c"), (std::vector<std::string>{"b c|"}));  // split before expanding
    EXPECT_THROW(resolve(echo, "1 2 3 4 5 6 7 8 9"), sefo::_rt::SefoIllegalArgumentException);

    const std::string crlf = writeScript(dir, "crlf.sh", "printf 'a\\r\\nb\\rc\\n'\n");
    // Both "\r\n" and a lone "\r" become a single "\n".
    EXPECT_EQ(resolve(crlf, ""), (std::vector<std::string>{"a\nb\nc\n"}));

    // A failing command yields nothing and is not run again.
    const std::string count = dir.file("count");
    // The script adds a line to count at each run, so one "x" after two hasNext calls shows a
    // single run.
    const std::string failing = writeScript(dir, "fail.sh", "echo x >> " + count + "\nexit 1\n");
    std::unique_ptr<ZyrsaKeyFileFinder> f(
        ZyrsaKeyFileFinder::createForAuthorizedKeys("", "", {}, failing, "", "root", "bob", 1001, "/Users/bob"));
    EXPECT_FALSE(f->hasNext());
    EXPECT_FALSE(f->hasNext());
    EXPECT_EQ(zyrtest::readFile(count), "x\n");

    // Output over the limit is refused and the child is reaped.
    const std::string flood =
        writeScript(dir, "flood.sh", "exec /usr/bin/yes ssh-ed25519-aaaaaaaaaaaaaaaaaaaaaaaaaa\n");
    // The command never ends by itself, so this returns just because the finder stops at its limit
    // and gets rid of the child.
    EXPECT_TRUE(resolve(flood, "").empty());
}

TEST(KeyFileFinderResolver, ChildGetsOnlyItsStandardDescriptorsAnEmptyEnvironmentAndTheResolverUser) {
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid)) GTEST_SKIP() << "needs root and the user nobody";
    zyrtest::TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // PWD is filtered out of the count because a shell may set it by itself.
    const std::string probe = writeScript(dir, "probe.sh",
                                          "/bin/ls /proc/self/fd | /usr/bin/tr '\\n' ' '\n"
                                          "echo \"env=$(/usr/bin/env | /usr/bin/grep -v '^PWD=' | /usr/bin/wc -l)\"\n"
                                          "/usr/bin/id -u\n");
    // The resolver user is nobody, so the child must change from root; id -u in the script prints
    // what it became.
    std::unique_ptr<ZyrsaKeyFileFinder> f(
        ZyrsaKeyFileFinder::createForAuthorizedKeys("", "", {}, probe, "", "nobody", "bob", 1001, "/Users/bob"));
    const auto out = drain(*f);
    ASSERT_EQ(out.size(), 1u);
    // ls itself holds 0, 1, 2, the pipe to tr and its directory; nothing of ours.
    EXPECT_EQ(out[0], "0 1 2 3 env=0\n" + std::to_string(uid) + "\n");
}
