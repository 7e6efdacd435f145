#include "engine/transfer/responder/mirroring/ZyrdrTransferDelayedDeleteFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/tests/VuriTestManager.h"
#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrdr_transfer_delayed_delete_files_test {

using _zyr::driver::VuriException;
using _zyr::driver::transfer::responder::ZyrdrDelayedDeleteRecord;
using _zyr::driver::transfer::responder::ZyrdrTransferDelayedDeleteFiles;
using Record = ZyrdrDelayedDeleteRecord;
namespace fs = std::filesystem;

constexpr uint8_t kAccepted = 0x12;
constexpr uint16_t kMissingAtSource = 0xA001;

// The manager whose document roots decide whether the directory may be made.
class Manager : public vuritest::TestManager {
public:
    bool acquireMkdir(const _zyr::_rt::ZyrFile& file, DOC_RJT_REASON& reason, bool) override {
        asked.push_back(file.getPath());
        if (!grant) reason = _zyr::driver::VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_;
        return grant;
    }
    bool grant = true;
    std::vector<std::string> asked;
};

// A home with its ".zyr" directory, and the manager asked to make it.
struct Place {
    std::unique_ptr<ZyrdrTransferDelayedDeleteFiles> create() {
        return std::unique_ptr<ZyrdrTransferDelayedDeleteFiles>(
            ZyrdrTransferDelayedDeleteFiles::createInstance(home, manager));
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home)) names.push_back(e.path().filename().string());
        return names;
    }

    zyrtest::TempDir dir;
    std::string home = dir.file(".zyr");
    Manager manager;
};

class DelayedDeleteList : public ::testing::Test, protected Place {};

std::vector<Record> readAll(ZyrdrTransferDelayedDeleteFiles& list) {
    std::vector<Record> records;
    while (auto r = list.createByImport()) records.push_back(*r);
    return records;
}

// A record as the Python check prints it (keys sorted), the line length
// being the Base64 length of 12 + L1 + L2 bytes.
std::string recordJson(const Record& r, bool withLine) {
    const size_t length = 12 + r.path.size() + r.specifier.size();
    return std::string("{") + (withLine ? "\"line\": " + std::to_string(4 * ((length + 2) / 3)) + ", " : "") +
           "\"path\": \"" + zyrtest::toHex(r.path) + "\"" + ", \"reason\": " + std::to_string(r.reason) +
           ", \"sequence\": " + std::to_string(r.sequence) + ", \"specifier\": \"" + zyrtest::toHex(r.specifier) +
           "\"" + ", \"state\": " + std::to_string(r.state) + "}";
}

std::string listJson(const std::vector<Record>& records, bool withLine) {
    std::string out = "[";
    for (size_t i = 0; i < records.size(); ++i) out += (i > 0 ? ", " : "") + recordJson(records[i], withLine);
    return out + "]";
}

std::vector<Record> readStream(const std::string& text) {
    FILE* stream = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    sefo::_rt::SefoScopeGuard close([stream] { std::fclose(stream); });
    std::vector<Record> records;
    while (auto r = Record::createInstanceByImport(stream)) records.push_back(*r);
    return records;
}

// Sync files as the deleter writes them: accepted, missing at the source.
// The lengths put every padding of the Base64 form to work, up to the
// longest record the lengths can describe; names may hold line ends and
// any byte but NUL.
const std::vector<Record>& table() {
    static const std::vector<Record> records = {
        {1, kAccepted, kMissingAtSource, "/d/" + std::string(97, 'p'), "./" + std::string(18, 's')},
        {0x80000001, kAccepted, kMissingAtSource, "/d/dir", "./dir/"},
        {0xFFFFFFFF, kAccepted, kMissingAtSource, "/d/a\r\nb \xe6\x97\xa5\xff", "./a\r\nb \xe6\x97\xa5\xff"},
        {7, kAccepted, 0, "/", ""},
        {8, 0xFE, 0xFFFF, std::string(Record::MAXIMUM_FIELD_LENGTH_, 'x'),
         std::string(Record::MAXIMUM_FIELD_LENGTH_, 'y')},
    };
    return records;
}

// Python's base64 module reads every line the list writes back as the same
// record, and the list reads back what Python writes; a path of 100 bytes
// with a specifier of 20 makes a line of 176 characters.
TEST_F(DelayedDeleteList, PythonReadsWhatItWritesAndWritesWhatItReads) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    const std::string check =
        std::string(ZYR_SOURCE_DIR) + "/engine/transfer/responder/mirroring/tests/delayed_delete_list.py";
    auto list = create();
    for (const Record& r : table()) list->_export(r);
    list->fixExport();

    const zyrtest::CommandResult decoded =
        zyrtest::runCommand({"python3", check, "decode", list->getListFile().getPath()});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, listJson(table(), true) + "\n");
    EXPECT_NE(decoded.out.find("\"line\": 176,"), std::string::npos);

    EXPECT_EQ(readAll(*list), table());
    EXPECT_FALSE(list->createByImport());

    const zyrtest::CommandResult encoded = zyrtest::runCommand({"python3", check, "encode"}, listJson(table(), false));
    ASSERT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(readStream(encoded.out), table());
}

// Two transfers of one process keep two lists side by side; a list of
// another process, or of this one without the per-transfer part, is left
// alone.
TEST_F(DelayedDeleteList, EachTransferHasItsOwnList) {
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    const std::string pid = std::to_string(::getpid());
    const std::string others[] = {".sync.delayed_delete.1", std::string(".sync.delayed_delete.") + pid};
    for (const std::string& name : others) dir.write(".zyr/" + name, "kept\r\n");

    auto first = create();
    auto second = create();
    const std::string firstName = first->getListFile().getName();
    EXPECT_NE(firstName, second->getListFile().getName());
    EXPECT_EQ(firstName.rfind(".sync.delayed_delete." + pid + ".", 0), 0u) << firstName;
    first->_export(table()[0]);
    second->_export(table()[1]);
    second->_export(table()[2]);
    first->fixExport();
    second->fixExport();
    EXPECT_EQ(readAll(*first), std::vector<Record>{table()[0]});
    EXPECT_EQ(readAll(*second), (std::vector<Record>{table()[1], table()[2]}));
    first->close();
    second->close();
    EXPECT_EQ(entries().size(), 2u);
    for (const std::string& name : others) EXPECT_EQ(zyrtest::readFile(home + "/" + name), "kept\r\n");
}

// The list goes when it is closed, and also when it is dropped unclosed,
// as an aborted transfer drops it, whether writing or reading; an empty
// list reads as its end at once.
TEST_F(DelayedDeleteList, FileIsRemovedHoweverTheListEnds) {
    auto empty = create();
    const std::string path = empty->getListFile().getPath();
    empty->fixExport();
    EXPECT_FALSE(empty->createByImport());
    empty->close();
    EXPECT_TRUE(empty->isClosed());
    EXPECT_FALSE(fs::exists(path));
    empty->close();

    for (bool reading : {false, true}) {
        auto list = create();
        list->_export(table()[0]);
        if (reading) {
            list->fixExport();
            EXPECT_TRUE(list->isImporting());
            ASSERT_TRUE(list->createByImport());
        }
        list.reset();
        EXPECT_TRUE(entries().empty()) << "reading " << reading;
    }
}

TEST_F(DelayedDeleteList, OperationsOutOfOrderAreRefused) {
    using sefo::_rt::SefoIllegalStateException;
    auto list = create();
    EXPECT_THROW(list->createByImport(), SefoIllegalStateException);
    list->fixExport();
    EXPECT_THROW(list->_export(table()[0]), SefoIllegalStateException);
    EXPECT_THROW(list->fixExport(), SefoIllegalStateException);
    list->close();
    EXPECT_THROW(list->createByImport(), SefoIllegalStateException);
    EXPECT_THROW(list->_export(table()[0]), SefoIllegalStateException);
    EXPECT_THROW(list->fixExport(), SefoIllegalStateException);

    auto other = create();
    Record tooLong{1, kAccepted, kMissingAtSource, std::string(Record::MAXIMUM_FIELD_LENGTH_ + 1, 'x'), "./x"};
    EXPECT_THROW(other->_export(tooLong), sefo::_rt::SefoIllegalArgumentException);
    std::swap(tooLong.path, tooLong.specifier);
    EXPECT_THROW(other->_export(tooLong), sefo::_rt::SefoIllegalArgumentException);
}

// A missing directory is made owner-only once the document roots allow it;
// the list file in it is owner-only too.
TEST_F(DelayedDeleteList, MissingDirectoryIsMadeOwnerOnly) {
    home = dir.file("missing/home/.zyr");
    auto list = create();
    EXPECT_EQ(manager.asked, std::vector<std::string>{home});
    struct stat status {};
    ASSERT_EQ(::stat(home.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    ASSERT_EQ(::lstat(list->getListFile().getPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A directory the roots refuse, that cannot be made, that is a symbolic
// link or another kind of file, or that belongs to someone else fails the
// set-up with 0xBFFB, and nothing is written anywhere.
TEST_F(DelayedDeleteList, UnusableDirectoryFailsTheSetUp) {
    const std::string elsewhere = dir.file("elsewhere");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void(Place&)> arrange;
        const char* message;
        bool needsRoot = false;
    } cases[] = {
        {"refused by the document roots", [](Place& t) { t.manager.grant = false; },
         "failed due to the server access list"},
        {"cannot be made", [](Place& t) { t.home = "/proc/.zyr"; }, "delay was failed."},
        {"parent is a file",
         [](Place& t) {
             t.dir.write("file", "");
             t.home = t.dir.file("file/.zyr");
         },
         "is a symbolic link or not a directory"},
        {"symbolic link to a directory", [&](Place& t) { ASSERT_EQ(::symlink(elsewhere.c_str(), t.home.c_str()), 0); },
         "is a symbolic link or not a directory"},
        {"dangling symbolic link",
         [&](Place& t) { ASSERT_EQ(::symlink((elsewhere + "/new").c_str(), t.home.c_str()), 0); },
         "is a symbolic link or not a directory"},
        {"regular file", [](Place& t) { t.dir.write(".zyr", ""); }, "is a symbolic link or not a directory"},
        {"owned by another user",
         [](Place& t) {
             ASSERT_EQ(::mkdir(t.home.c_str(), 0700), 0);
             ASSERT_EQ(::chown(t.home.c_str(), 65534, 65534), 0);
         },
         "is not owned by this user", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;
        Place t;
        c.arrange(t);
        try {
            t.create();
            ADD_FAILURE() << "no failure";
        } catch (const VuriException& e) {
            EXPECT_EQ(e.getReason(), 0xBFFB);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_empty(elsewhere));
        for (const auto& e : fs::recursive_directory_iterator(t.dir.path())) {
            EXPECT_NE(e.path().filename().string().rfind(".sync.", 0), 0u) << e.path();
        }
    }
}

// Seen by strace: the directory is made 0700 and the list created with
// O_EXCL and O_NOFOLLOW, mode 0600, so nothing planted at its name is
// followed or reused.
TEST_F(DelayedDeleteList, ListFileIsCreatedExclusivelyWithoutFollowingLinks) {
    if (!zyrtest::haveProgram("strace")) GTEST_SKIP() << "strace missing";
    if (std::getenv("ZYR_DELAYED_DELETE_TRACED") != nullptr) {
        create()->close();
        return;
    }
    const std::string trace = dir.file("trace");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=DelayedDeleteList.ListFileIsCreatedExclusivelyWithoutFollowingLinks";
    // LeakSanitizer cannot run under ptrace.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    const zyrtest::CommandResult run =
        zyrtest::runCommand({"env", "ZYR_DELAYED_DELETE_TRACED=1", asanOptions, "strace", "-f", "-qq", "-e",
                             "trace=openat,mkdir", "-o", trace, self, filter});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string calls = zyrtest::readFile(trace);
    const size_t at = calls.find(".sync.delayed_delete.");
    ASSERT_NE(at, std::string::npos) << calls;
    const std::string line = calls.substr(calls.rfind('\n', at) + 1, calls.find('\n', at) - calls.rfind('\n', at) - 1);
    EXPECT_NE(line.find("O_RDWR|O_CREAT|O_EXCL|O_NOFOLLOW|O_CLOEXEC, 0600)"), std::string::npos) << line;
    EXPECT_NE(calls.find("/.zyr\", 0700)"), std::string::npos) << calls;
}

// Lines are read as outside input: each must be Base64 from end to end and
// its record exactly as long as its fields, without NUL in a name, within
// the longest line a record can need. Line ends of either kind and blank
// lines pass.
std::string base64(const std::string& bytes) {
    size_t length = 0;
    Sefo_base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, &length, 0);
    std::string text(length, '\0');
    Sefo_base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), text.data(), &length, 0);
    return text;
}

std::string rawRecord(uint16_t pathLength, const std::string& path, uint16_t specifierLength,
                      const std::string& specifier) {
    std::string record("\x05\x00\x00\x00\x12\x00\x01\xA0", 8);
    record += std::string(reinterpret_cast<const char*>(&pathLength), 2) + path;
    record += std::string(reinterpret_cast<const char*>(&specifierLength), 2) + specifier;
    return record;
}

TEST(DelayedDeleteLines, MalformedLinesAreRefused) {
    const std::string good = base64(rawRecord(2, "/a", 3, "./a"));
    ASSERT_EQ(readStream(good + "\r\n"), (std::vector<Record>{{5, kAccepted, kMissingAtSource, "/a", "./a"}}));
    EXPECT_EQ(readStream("\r\n\n" + good + "\n" + good + "\r" + good).size(), 3u);

    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"character outside Base64", good.substr(0, 4) + "*" + good.substr(5)},
        {"trailing garbage", good + " x"},
        {"NUL in the line", good.substr(0, 8) + std::string(1, '\0') + good.substr(8)},
        {"length not a multiple of four", good.substr(0, good.size() - 1)},
        {"padding inside", "QQ==" + good},
        {"record shorter than its head", base64(std::string(11, '\1'))},
        {"path beyond the record", base64(rawRecord(100, "/a", 0, ""))},
        {"specifier beyond the record", base64(rawRecord(2, "/a", 9, "./a"))},
        {"bytes after the specifier", base64(rawRecord(2, "/a", 3, "./a") + "x")},
        {"NUL in the path", base64(rawRecord(3, std::string("/a\0", 3), 0, ""))},
        {"NUL in the specifier", base64(rawRecord(1, "/", 2, std::string(".\0", 2)))},
        {"good line, then a bad one", good + "\r\n" + "AAAA\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(readStream(c.text), sefo::_rt::SefoStdException) << c.name;
    }

    // An over-long line is refused at the bound, not read to its end.
    std::string huge(size_t{16} << 20, 'A');
    FILE* stream = ::fmemopen(huge.data(), huge.size(), "r");
    try {
        Record::createInstanceByImport(stream);
        ADD_FAILURE() << "over-long line taken";
    } catch (const sefo::_rt::SefoStdException& e) {
        EXPECT_NE(std::string(e.what()).find("longer than"), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::ftell(stream), static_cast<long>(Record::MAXIMUM_LINE_LENGTH_ + 1));
    std::fclose(stream);
}

}  // namespace zyrdr_transfer_delayed_delete_files_test
