/*
 * Tests how host key entries are built, parsed, compared and saved in a known_hosts file. Fresh
 * RSA keys from openssl give the expected key text, and hand-written lines probe the parser's
 * rules on spaces, tabs and letter case. Reading goes entry by entry and stops with an exception
 * at the first bad line. Saving rewrites the whole file: lines of the same host go, the others
 * stay, and the new entry comes last. The final tests check permissions and that a failed save
 * leaves the old content and no stray files, one of them in a forked child on a tiny file system.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHostsFile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHost.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::security::ZyrsKeyFile;
using _zyr::security::ZyrsKnownHost;
using _zyr::security::ZyrsKnownHostsFile;

namespace {

// Pairs the key as the code under test reads it with the text openssl gives for the same key. It
// owns the key, so it can be moved but not copied.
struct HostKey {
    std::unique_ptr<sefo::security::key::SefoPublicKey> key;
    std::string pkcs1Base64;  // as openssl writes it
};

// A fresh RSA key made by openssl, read through a key file.
HostKey makeHostKey(const zyrtest::TempDir& dir, const std::string& name, int bits) {
    const std::string priv = dir.file(name + ".key");
    const std::string pub = dir.file(name + ".pub");
    zyrtest::runCommand({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt",
                         "rsa_keygen_bits:" + std::to_string(bits), "-out", priv});
    zyrtest::runCommand({"openssl", "pkey", "-in", priv, "-pubout", "-out", pub});
    // Writes the bare PKCS#1 key, modulus and exponent, without the SubjectPublicKeyInfo wrapper
    // that the .pub file has.
    const auto der =
        zyrtest::runCommand({"openssl", "rsa", "-pubin", "-in", pub, "-RSAPublicKey_out", "-outform", "DER"});
    // The -w0 option turns off line wrapping, so the output is one line that can be compared with
    // an entry's key field as it is.
    const auto base64 = zyrtest::runCommand({"base64", "-w0"}, der.out);
    std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(pub, ""));
    HostKey result;
    // The cast gives null if the file yields no key or one that is not public.
    result.key.reset(dynamic_cast<sefo::security::key::SefoPublicKey*>(file->createNextKey()));
    result.pkcs1Base64 = base64.out;
    return result;
}

// Reads to the end and returns the descriptions in file order. A bad line is not caught here: its
// exception passes through to the test.
std::vector<std::string> entries(const std::string& path) {
    std::unique_ptr<ZyrsKnownHostsFile> file(ZyrsKnownHostsFile::createInstance(path));
    std::vector<std::string> out;
    while (file->hasNextHost()) {
        std::unique_ptr<ZyrsKnownHost> host(file->createNextHost());
        out.push_back(host->getDescription());
    }
    EXPECT_EQ(file->createNextHost(), nullptr);
    return out;
}

// Folds the three outcomes of createByLoad into one string: "entry" for an object, "blank" for
// null, and otherwise the exception's message. This lets a table row hold a line and a single
// expected value.
std::string loadError(const std::string& line) {
    try {
        std::unique_ptr<ZyrsKnownHost> host(ZyrsKnownHost::createByLoad(line.c_str()));
        return host ? "entry" : "blank";
    } catch (const sefo::io::SefoIOException& e) {
        return e.getMessage();
    }
}

// Names in the folder, "." and ".." left out.
std::vector<std::string> listing(const std::string& dir) {
    // A folder that cannot be opened gives an empty list. The names come in the order of readdir,
    // so callers compare a list of one name or just the count.
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

}  // namespace

TEST(ZyrsKnownHost, KeyLineIsOpensslsPKCS1Base64) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("base64")) GTEST_SKIP() << "openssl/base64";
    zyrtest::TempDir dir;
    // With openssl's usual exponent the three sizes encode to 270, 398 and 526 bytes. Divided by 3
    // these leave 0, 2 and 1, so the base64 ends with no, one and two padding signs.
    for (int bits : {2048, 3072, 4096}) {
        SCOPED_TRACE(bits);
        const HostKey hk = makeHostKey(dir, "k" + std::to_string(bits), bits);
        ASSERT_TRUE(hk.key);
        std::unique_ptr<ZyrsKnownHost> entry(ZyrsKnownHost::createInstance("server.example.test", *hk.key));
        EXPECT_EQ(entry->getPublicKeyAsBase64(), hk.pkcs1Base64);
        EXPECT_EQ(entry->getPublicKeyType(), "zyr-rsa");
        EXPECT_EQ(entry->getDescription(), "server.example.test zyr-rsa " + hk.pkcs1Base64);
        // The line written reads back as the same entry.
        std::unique_ptr<ZyrsKnownHost> again(ZyrsKnownHost::createByLoad(entry->getDescription().c_str()));
        EXPECT_TRUE(again->equals(*entry));
    }
}

TEST(ZyrsKnownHost, HostNamesThatWouldBreakTheLineAreRefused) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    const HostKey hk = makeHostKey(dir, "k", 2048);
    // The name with a newline would otherwise be written as two lines, the second a forged entry
    // for host b. The \x01 literal is split because the following b would be read as another
    // hexadecimal digit, and the last string needs its length of 3 to keep the zero byte.
    for (const std::string& bad : {std::string(""), std::string("a b"), std::string("a\tb"),
                                   std::string("a\nb zyr-rsa AAAA"), std::string("a\rb"),
                                   std::string("a\x01"
                                               "b"),
                                   std::string("a\x7f"), std::string("a\0b", 3)}) {
        EXPECT_THROW(ZyrsKnownHost::createInstance(bad, *hk.key), sefo::_rt::SefoIllegalArgumentException);
    }
    // Brackets, dots and colons must stay allowed, as this is the form hostnameOf builds for a
    // port that is not the default.
    EXPECT_NO_THROW(delete ZyrsKnownHost::createInstance("[192.0.2.1]:2222", *hk.key));
}

TEST(ZyrsKnownHost, AServerOffItsDefaultPortIsNamedWithItsPort) {
    EXPECT_EQ(ZyrsKnownHost::hostnameOf("server.example.test", 874, 874), "server.example.test");
    // Port 0 is treated like the default port and leaves the name bare.
    EXPECT_EQ(ZyrsKnownHost::hostnameOf("server.example.test", 0, 874), "server.example.test");
    EXPECT_EQ(ZyrsKnownHost::hostnameOf("server.example.test", 2222, 874), "[server.example.test]:2222");
    EXPECT_EQ(ZyrsKnownHost::hostnameOf("::1", 443, 443), "::1");
    // The brackets keep the port apart from the colons of an IPv6 address: without them ::1 and
    // 8443 would run together as ::1:8443.
    EXPECT_EQ(ZyrsKnownHost::hostnameOf("::1", 8443, 443), "[::1]:8443");
}

TEST(ZyrsKnownHost, LinesAsTheFormatReadsThem) {
    const std::string type = "Public key type is not 'zyr-rsa' in an entry of known_hosts.";
    // Only spaces separate fields; tabs are trimmed at the ends of a line but belong to a field
    // inside it. So "host\tzyr-rsa AAAA" has the host "host\tzyr-rsa" and the type "AAAA", which
    // is refused. A leading # starts no comment either: it is read as the host, and "host" then
    // fails as the type.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"host zyr-rsa AAAA", "entry"},
        {"  host   ZYR-RSA   AAAA \t ", "entry"},
        {"", "blank"},
        {" \t  ", "blank"},
        {"host\tzyr-rsa AAAA", type},
        {"host\tzyr-rsa", "Public key type was not found in an entry of known_hosts."},
        {"host zyr-rsa\tAAAA", type},
        {"# host zyr-rsa AAAA", type},
        {"host ssh-rsa AAAA", type},
        {"host", "Public key type was not found in an entry of known_hosts."},
        {"host zyr-rsa", "Public key in base64 was not found in an entry of known_hosts."},
        {"host zyr-rsa AAAA extra", "Further field is found in an entry of known_hosts."},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(loadError(line), expected) << line;
    }
    std::unique_ptr<ZyrsKnownHost> spaced(ZyrsKnownHost::createByLoad("  Host   ZYR-RSA   AAAA  "));
    // Only the outer spaces are removed. Inner spacing and letter case stay as read, which lets a
    // save write foreign lines back unchanged.
    EXPECT_EQ(spaced->getDescription(), "Host   ZYR-RSA   AAAA");
    EXPECT_EQ(spaced->getPublicKeyType(), "ZYR-RSA");
    std::unique_ptr<ZyrsKnownHost> lower(ZyrsKnownHost::createByLoad("host zyr-rsa AAAA"));
    std::unique_ptr<ZyrsKnownHost> other(ZyrsKnownHost::createByLoad("host zyr-rsa aaaa"));
    // Equality ignores the spacing and the case of host and type, but not the case of the key,
    // since a and A are different base64 digits.
    EXPECT_TRUE(lower->equals(*spaced));
    EXPECT_FALSE(lower->equals(*other));
}

TEST(ZyrsKnownHostsFile, ReadsEntryByEntry) {
    zyrtest::TempDir dir;
    // A missing file throws already at creation, so callers must expect this before the first
    // hasNextHost.
    EXPECT_THROW(ZyrsKnownHostsFile::createInstance(dir.file("missing")), sefo::io::SefoFileNotFoundException);
    EXPECT_TRUE(entries(dir.write("empty", "")).empty());
    EXPECT_TRUE(entries(dir.write("blank", "\n  \n\t\n")).empty());
    EXPECT_EQ(entries(dir.write("crlf", "a zyr-rsa AAAA\r\n\r\nb zyr-rsa BBBB\r\n")),
              (std::vector<std::string>{"a zyr-rsa AAAA", "b zyr-rsa BBBB"}));
    // A line longer than the buffer is read in pieces, each a line of its
    // own: here the second piece is a valid entry of its own.
    const std::string head = std::string(8191 - 16, 'h') + " zyr-rsa AAAAAA";
    ASSERT_EQ(head.size(), 8190u);
    EXPECT_EQ(entries(dir.write("long", head + "  x zyr-rsa CCCC\n")),
              (std::vector<std::string>{head, "x zyr-rsa CCCC"}));
    // The first bad line stops the reading; the entries before it were read.
    std::unique_ptr<ZyrsKnownHostsFile> file(
        ZyrsKnownHostsFile::createInstance(dir.write("bad", "a zyr-rsa AAAA\nb zyr-dsa BBBB\nc zyr-rsa CCCC\n")));
    ASSERT_TRUE(file->hasNextHost());
    // Takes the first entry, so that the next look-ahead has to parse the zyr-dsa line.
    delete file->createNextHost();
    // The look-ahead parses the line, so the error appears here and not in createNextHost.
    EXPECT_THROW(file->hasNextHost(), sefo::io::SefoIOException);
}

TEST(ZyrsKnownHostsFile, SaveReplacesTheHostsLinesAndKeepsTheOthers) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    const HostKey hk = makeHostKey(dir, "k", 2048);
    std::unique_ptr<ZyrsKnownHost> entry(ZyrsKnownHost::createInstance("server.example.test", *hk.key));
    // The folder does not exist yet.
    const std::string path = dir.file(".zyr/known_hosts");
    ZyrsKnownHostsFile::save(path, *entry);
    EXPECT_EQ(zyrtest::readFile(path), entry->getDescription() + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Six lines go in and four come out. Both OLD lines match the host despite their case and are
    // dropped, as is the empty line; the three other hosts keep their order, and the new entry is
    // added at the end.
    dir.write(".zyr/known_hosts",
              "  first zyr-rsa AAAA  \nSERVER.example.test zyr-rsa OLD1\n\n"
              "middle   ZYR-RSA   BBBB\nserver.EXAMPLE.test zyr-rsa OLD2\nlast zyr-rsa CCCC\n");
    ZyrsKnownHostsFile::save(path, *entry);
    EXPECT_EQ(zyrtest::readFile(path),
              "first zyr-rsa AAAA\nmiddle   ZYR-RSA   BBBB\nlast zyr-rsa CCCC\n" + entry->getDescription() + "\n");
    // The exact listing also shows that no working file stays behind next to the saved one.
    EXPECT_EQ(listing(dir.file(".zyr")), std::vector<std::string>{"known_hosts"});
}

// The file's own folder, made for it, is the owner's alone whatever the
// umask lets through; the folders above it are made as any other.
TEST(ZyrsKnownHostsFile, TheFolderMadeForTheFileIsOwnerOnly) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    const HostKey hk = makeHostKey(dir, "k", 2048);
    std::unique_ptr<ZyrsKnownHost> entry(ZyrsKnownHost::createInstance("server.example.test", *hk.key));
    const std::string home = dir.file("home");
    // The umask belongs to the whole process, so it is changed in a child to leave the other tests
    // alone.
    EXPECT_EQ(zyrtest::inChild([&] {
                  ::umask(022);
                  ZyrsKnownHostsFile::save(home + "/.zyr/known_hosts", *entry);
                  return 0;
              }),
              0);
    struct stat st {};
    ASSERT_EQ(::lstat((home + "/.zyr").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(home.c_str(), &st), 0);
    // An ordinary folder gets 0777 less the umask 022, which is 0755; the .zyr folder must be 0700
    // under the same umask.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(ZyrsKnownHostsFile, AFailedSaveLeavesTheOldFile) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    zyrtest::TempDir dir;
    const HostKey hk = makeHostKey(dir, "k", 2048);
    std::unique_ptr<ZyrsKnownHost> entry(ZyrsKnownHost::createInstance("server.example.test", *hk.key));
    const std::string folder = dir.file("hosts");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // The second line has "line" in the place of the type, so the old file fails to parse after
    // one good entry has been read.
    const std::string old = "a zyr-rsa AAAA\nbroken line here now\n";
    const std::string path = dir.write("hosts/known_hosts", old);
    EXPECT_THROW(ZyrsKnownHostsFile::save(path, *entry), sefo::io::SefoIOException);
    EXPECT_EQ(zyrtest::readFile(path), old);
    EXPECT_EQ(listing(folder), std::vector<std::string>{"known_hosts"});

    // A full disk: a small tmpfs of its own, in a child with a mount
    // namespace of its own (root only).
    if (::geteuid() != 0) GTEST_SKIP() << "the full-disk case needs root";
    // Each line is 14 + 3000 + 1 = 3015 bytes, so three make 9045. With 4 KiB pages they take
    // three of the four pages in the 16 KiB file system, and the fill file takes the last, leaving
    // no room for a second copy.
    const std::string big(3000, 'x');
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Assertions in the child would not reach the parent's test result, so the outcome travels
        // as an exit code: 0 for success, 1 to 3 for the failed check, 77 when the mounts cannot
        // be set up. Leaving through _exit runs no destructors or exit handlers of the copied
        // process.
        int code = 0;
        // The order matters: first a mount namespace of its own, then private propagation, and
        // only then the tmpfs, so that the mount does not spread to the parent's view.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) {
            ::_exit(77);
        }
        std::string lines;
        for (int i = 0; i < 3; ++i) lines += "host" + std::to_string(i) + " zyr-rsa " + big + "\n";
        {
            // The tmpfs now covers the folder and hides the file written earlier, so the old
            // content has to be created anew inside it.
            FILE* f = std::fopen(path.c_str(), "w");
            std::fputs(lines.c_str(), f);
            std::fclose(f);
            // Fill what is left of the disk.
            FILE* fill = std::fopen((folder + "/fill").c_str(), "w");
            // Flushing after each byte brings a failed write to light at once, and the loop ends
            // when the file system accepts no more.
            while (std::fputc('f', fill) != EOF && std::fflush(fill) == 0) {}
            std::fclose(fill);
        }
        try {
            ZyrsKnownHostsFile::save(path, *entry);
            // Reached only if the save returns normally, which must not happen without space.
            code = 1;
        } catch (const sefo::io::SefoIOException&) {
            if (zyrtest::readFile(path) != lines) code = 2;
            const auto names = listing(folder);
            // known_hosts and fill are the two expected names; a third would be a leftover of the
            // failed save.
            if (names.size() != 2) code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by a signal is ruled out first, since the exit code means something only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no tmpfs here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
