// Umask-aware file creation and the umask text parser.
#include "sefo/_std/tfile.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "sefo/_std/umask/umask.h"
#include "testsupport/TempDir.h"

namespace {

// The process umask, read without changing it.
mode_t processUmask() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    ADD_FAILURE() << "no Umask line";
    return 022;
}

mode_t permissionsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(0, stat(path.c_str(), &st));
    return st.st_mode & 07777;
}

// Clears the module's extra masks when a test ends.
struct ExtrasGuard {
    ~ExtrasGuard() { Sefo_umask_clear_extras(); }
};

TEST(UmaskScan, AcceptsOctalDigitsWithLeadingZerosUpToWidthFour) {
    const struct {
        const char* text;
        int result;
        mode_t value;
    } cases[] = {
        {"022", 0, 022},
        {"0022", 0, 022},
        {"22", 0, 022},
        {"0", 0, 0},
        {"0000", 0, 0},
        {"777", 0, 0777},
        {"12345", 0, 012345},
        {"00022", -1, 0},
        {"8", -1, 0},
        {"22x", -1, 0},
        {" 22", -1, 0},
        {"22 ", -1, 0},
        {"-22", -1, 0},
        {"+22", -1, 0},
        {"", -1, 0},
        {"0x1f", -1, 0},
        {"77777777777777777777777", -1, 0},
    };
    for (const auto& c : cases) {
        mode_t mask = 0123;
        EXPECT_EQ(c.result, Sefo_umask_scan(c.text, &mask)) << c.text;
        EXPECT_EQ(c.result == 0 ? c.value : 0123, mask) << c.text;
    }
    mode_t mask = 0;
    EXPECT_EQ(-1, Sefo_umask_scan(nullptr, &mask));
    EXPECT_EQ(-1, Sefo_umask_scan("022", nullptr));
}

TEST(UmaskFopen, ExtraFileMaskLimitsNewFilePermissions) {
    ExtrasGuard guard;
    zyrtest::TempDir dir;
    const mode_t um = processUmask();

    FILE* plain = Sefo_umask_fopen(dir.file("plain").c_str(), "w");
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(fcntl(fileno(plain), F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(0, fclose(plain));
    EXPECT_EQ(0666 & ~um, permissionsOf(dir.file("plain")));

    Sefo_umask_set_extras(077, 0);
    FILE* masked = Sefo_umask_fopen(dir.file("masked").c_str(), "w");
    ASSERT_NE(nullptr, masked);
    EXPECT_GE(fputs("abc", masked), 0);
    EXPECT_EQ(0, fclose(masked));
    EXPECT_EQ(0600 & ~um, permissionsOf(dir.file("masked")));
    EXPECT_EQ("abc", zyrtest::readFile(dir.file("masked")));

    FILE* viaPortable = sefo::_std::tfopen(dir.file("portable").c_str(), "a");
    ASSERT_NE(nullptr, viaPortable);
    EXPECT_EQ(0, fclose(viaPortable));
    EXPECT_EQ(0600 & ~um, permissionsOf(dir.file("portable")));

    const int fd = Sefo_umask_open(dir.file("raw").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    close(fd);
    EXPECT_EQ(0600 & ~um, permissionsOf(dir.file("raw")));
}

TEST(UmaskFopen, ModeTextsUnderExtraFlags) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("f", "hello");

    // A mode text without r, w or a.
    errno = 0;
    EXPECT_EQ(nullptr, Sefo_umask_fopen_oflags(path.c_str(), "x", O_NOFOLLOW));
    EXPECT_EQ(EINVAL, errno);

    // Update modes with the "+" after the "b" read and write, as fopen does.
    FILE* rw = Sefo_umask_fopen_oflags(path.c_str(), "rb+", O_NOFOLLOW);
    ASSERT_NE(nullptr, rw);
    char buf[6] = {};
    EXPECT_EQ(5u, fread(buf, 1, 5, rw));
    EXPECT_STREQ("hello", buf);
    EXPECT_EQ(0, fseek(rw, 0, SEEK_SET));
    EXPECT_EQ(1u, fwrite("J", 1, 1, rw));
    EXPECT_EQ(0, fclose(rw));
    EXPECT_EQ("Jello", zyrtest::readFile(path));

    FILE* wr = Sefo_umask_fopen_oflags(path.c_str(), "wb+", O_NOFOLLOW);
    ASSERT_NE(nullptr, wr);
    EXPECT_EQ(2u, fwrite("xy", 1, 2, wr));
    EXPECT_EQ(0, fseek(wr, 0, SEEK_SET));
    EXPECT_EQ(2u, fread(buf, 1, 2, wr));
    EXPECT_EQ(0, fclose(wr));
    EXPECT_EQ("xy", zyrtest::readFile(path));

    FILE* app = Sefo_umask_fopen_oflags(path.c_str(), "a", O_NOFOLLOW);
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(1u, fwrite("z", 1, 1, app));
    EXPECT_EQ(0, fclose(app));
    EXPECT_EQ("xyz", zyrtest::readFile(path));

    // The extra flags reach the open: a symbolic link is refused.
    ASSERT_EQ(0, symlink(path.c_str(), dir.file("link").c_str()));
    EXPECT_EQ(nullptr, Sefo_umask_fopen_oflags(dir.file("link").c_str(), "r", O_NOFOLLOW));
    EXPECT_EQ(ELOOP, errno);

    // A read-only open of a missing file fails without creating it.
    EXPECT_EQ(nullptr, Sefo_umask_fopen_oflags(dir.file("missing").c_str(), "r", O_NOFOLLOW));
    EXPECT_NE(0, access(dir.file("missing").c_str(), F_OK));
}

TEST(UmaskMkdir, ExtraDirectoryMaskOnly) {
    ExtrasGuard guard;
    zyrtest::TempDir dir;
    const mode_t um = processUmask();
    Sefo_umask_set_extras(0, 027);
    ASSERT_EQ(0, Sefo_umask_mkdir(dir.file("d").c_str(), 0777));
    EXPECT_EQ(0750 & ~um, permissionsOf(dir.file("d")));
    // The file mask is untouched by the directory mask.
    FILE* fp = Sefo_umask_fopen(dir.file("d/f").c_str(), "w");
    ASSERT_NE(nullptr, fp);
    fclose(fp);
    EXPECT_EQ(0666 & ~um, permissionsOf(dir.file("d/f")));
    EXPECT_EQ(-1, Sefo_umask_mkdir(dir.file("d").c_str(), 0777));
    EXPECT_EQ(EEXIST, errno);
}

}  // namespace
