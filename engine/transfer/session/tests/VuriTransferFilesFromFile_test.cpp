#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/session/VuriTransferFilesFromFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::proto::msg::ZyrpReasonCodes;

using _zyr::_rt::ZyrFile;
using _zyr::driver::VuriDocumentRoot;
using _zyr::driver::VuriDocumentRoots;
using _zyr::driver::transfer::session::VuriTransferFilesFromFile;
using List = VuriTransferFilesFromFile;

namespace vuri_transfer_files_from_file_test {

std::vector<std::string> readAll(const List& list) {
    std::vector<std::string> out;
    while (list.hasNextPath()) out.push_back(list.getNextPath());
    return out;
}

std::vector<std::string> readFile(const std::string& path, bool nul) {
    std::unique_ptr<List> list(List::createInstance(path, nul));
    return readAll(*list);
}

// What rsync transfers of a source tree with the same list: the regular
// files that arrive, by their relative paths.
std::set<std::string> rsyncTransfers(const zyrtest::TempDir& dir, const std::string& list, bool nul) {
    std::filesystem::remove_all(dir.file("dst"));
    std::vector<std::string> argv{"rsync", "-r", "--files-from=" + list};
    if (nul) argv.push_back("--from0");
    argv.push_back(dir.file("src") + "/");
    argv.push_back(dir.file("dst") + "/");
    zyrtest::runCommand(argv);  // a name the tree lacks is only reported
    std::set<std::string> out;
    if (!std::filesystem::exists(dir.file("dst"))) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.file("dst"))) {
        if (e.is_regular_file()) out.insert(std::filesystem::relative(e.path(), dir.file("dst")).string());
    }
    return out;
}

enum class Rsync { AGREES, DIFFERS };

// Each row a list and the entries it yields. Where the row says so, rsync
// --files-from reads the same list differently, on purpose: the list has no
// comments, a CR ends a line and hides the rest of it, only one leading "/"
// goes, and "/" alone names nothing.
struct Row {
    const char* what;
    std::string bytes;
    bool nul;
    std::vector<std::string> entries;
    Rsync rsync;
};

const std::string kLong = std::string(99, 'p') + "/" + std::string(99, 'q') + "/" + std::string(100, 'r');

const std::vector<Row>& rows() {
    static const std::vector<Row> r = {
        {"lines, blank lines, CR LF, a last line without its end",
         "a\n\n\nb\r\nd",
         false,
         {"a", "b", "d"},
         Rsync::AGREES},
        {"one leading slash goes", "/a\n/sub/f\n", false, {"a", "sub/f"}, Rsync::AGREES},
        {"blanks are kept", " sp\ne \n", false, {" sp", "e "}, Rsync::AGREES},
        {"a NUL ends a line's text, however long the line",
         std::string("a\0b\nd\0", 6) + kLong + "\n",
         false,
         {"a", "d"},
         Rsync::AGREES},
        {"a line of 300 bytes", kLong + "\n", false, {kLong}, Rsync::AGREES},
        {"NUL-separated, empty entries skipped", std::string("a\0/b\0\0d", 7), true, {"a", "b", "d"}, Rsync::AGREES},
        {"NUL-separated names keep LF and CR", std::string("x\ny\0x\ry\0", 8), true, {"x\ny", "x\ry"}, Rsync::AGREES},
        {"blank lines, CR LF and //c, which keeps one slash",
         "a\n\n/b\n//c\r\nd",
         false,
         {"a", "b", "/c", "d"},
         Rsync::DIFFERS},
        {"no comments", "#c\n;s\n", false, {"#c", ";s"}, Rsync::DIFFERS},
        {"what follows a CR is not read, however long", "x\ry\nz\r" + kLong + "\n", false, {"x", "z"}, Rsync::DIFFERS},
        {"a slash alone is skipped", "/\n", false, {}, Rsync::DIFFERS},
    };
    return r;
}

TEST(VuriTransferFilesFromFile, ListsYieldTheirEntriesAsRsyncReadsThemUnlessMarked) {
    zyrtest::TempDir dir;
    const bool withRsync = zyrtest::haveProgram("rsync");
    std::set<std::string> tree{"c", "y"};
    for (const Row& row : rows()) tree.insert(row.entries.begin(), row.entries.end());
    for (const std::string& name : tree) {
        const std::filesystem::path p = dir.file("src") + "/" + name;
        std::filesystem::create_directories(p.parent_path());
        FILE* f = std::fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr) << name;
        std::fclose(f);
    }
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        const std::string list = dir.write("list", row.bytes);
        EXPECT_EQ(readFile(list, row.nul), row.entries);
        if (!withRsync) continue;
        const std::set<std::string> ours(row.entries.begin(), row.entries.end());
        EXPECT_EQ(rsyncTransfers(dir, list, row.nul) == ours, row.rsync == Rsync::AGREES);
    }
    if (!withRsync) GTEST_SKIP() << "rsync is missing: the lists were read without comparing";
}

TEST(VuriTransferFilesFromFile, AskingAheadSkipsNothingAndAnEmptyListEndsAtOnce) {
    zyrtest::TempDir dir;
    std::unique_ptr<List> list(List::createInstance(dir.write("list", "a\nb\n")));
    EXPECT_TRUE(list->hasNextPath());
    EXPECT_TRUE(list->hasNextPath());
    EXPECT_EQ(list->getNextPath(), "a");
    EXPECT_EQ(list->getNextPath(), "b");
    EXPECT_FALSE(list->hasNextPath());
    EXPECT_THROW(list->getNextPath(), sefo::_rt::SefoIllegalStateException);

    std::unique_ptr<List> empty(List::createInstance(dir.write("empty", "")));
    EXPECT_FALSE(empty->hasNextPath());
    EXPECT_THROW(empty->getNextPath(), sefo::_rt::SefoIllegalStateException);
}

TEST(VuriTransferFilesFromFile, UnreadableListsAndClonesAreRefused) {
    zyrtest::TempDir dir;
    EXPECT_THROW(List::createInstance(dir.file("missing")), sefo::io::SefoFileNotFoundException);
    // A directory opens but cannot be read: an error, not an empty list.
    std::unique_ptr<List> directory(List::createInstance(dir.path()));
    EXPECT_THROW(directory->hasNextPath(), sefo::io::SefoIOException);
    std::unique_ptr<List> list(List::createInstance(dir.write("list", "a\n")));
    EXPECT_THROW(list->createClone(), sefo::_rt::SefoRuntimeException);
}

TEST(VuriTransferFilesFromFile, OversizedListsEndInAnErrorThatStays) {
    zyrtest::TempDir dir;
    const std::string longest(List::MAXIMUM_ENTRY_LENGTH_, 'n');
    EXPECT_EQ(readFile(dir.write("fits", "/" + longest.substr(1) + "\n"), false),
              std::vector<std::string>{longest.substr(1)});
    for (const bool nul : {false, true}) {
        SCOPED_TRACE(nul ? "NUL-separated" : "lines");
        std::unique_ptr<List> list(List::createInstance(dir.write("long", "a\n" + longest + "n\nb\n"), nul));
        if (!nul) {
            EXPECT_EQ(list->getNextPath(), "a");
        }
        EXPECT_THROW(list->hasNextPath(), sefo::io::SefoIOException);
        EXPECT_THROW(list->hasNextPath(), sefo::io::SefoIOException);  // nothing further is handed out
    }

    std::string many;
    for (size_t i = 0; i <= List::MAXIMUM_NUMBER_OF_PATHS_; ++i) many += "a\n";
    std::unique_ptr<List> list(List::createInstance(dir.write("many", many)));
    size_t read = 0;
    EXPECT_THROW(
        while (list->hasNextPath()) {
            list->getNextPath();
            ++read;
        },
        sefo::io::SefoIOException);
    EXPECT_EQ(read, List::MAXIMUM_NUMBER_OF_PATHS_);
}

TEST(VuriTransferFilesFromFile, EndlessNulBytesEndInAnError) {
    // In lines the NULs make one overlong entry; NUL-separated they are
    // endless empty entries, stopped by the bound on the whole list.
    for (const bool nul : {false, true}) {
        SCOPED_TRACE(nul ? "NUL-separated" : "lines");
        std::unique_ptr<List> list(List::createInstance("/dev/zero", nul));
        EXPECT_THROW(list->hasNextPath(), sefo::io::SefoIOException);
    }
}

TEST(VuriTransferFilesFromFile, StandardInputIsReadAndClosedWithTheList) {
    const int status = zyrtest::inChild([] {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0 || ::write(pipeEnds[1], "/one\ntwo", 8) != 8) return 2;
        ::close(pipeEnds[1]);
        ::dup2(pipeEnds[0], STDIN_FILENO);
        ::close(pipeEnds[0]);
        {
            std::unique_ptr<List> list(List::createInstance("-"));
            if (readAll(*list) != std::vector<std::string>{"one", "two"}) return 3;
        }
        return ::fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

TEST(VuriTransferFilesFromFile, OnlyANameWithALeadingColonIsOnThePeer) {
    EXPECT_TRUE(List::isRemotePath(":list"));
    EXPECT_EQ(List::getPathPart(":list"), "list");
    EXPECT_EQ(List::getPathPart("::x"), ":x");
    EXPECT_FALSE(List::isRemotePath("list:"));
    EXPECT_EQ(List::getPathPart("list:"), "list:");
    EXPECT_FALSE(List::isRemotePath(""));
    EXPECT_EQ(List::getPathPart(""), "");
}

TEST(VuriTransferFilesFromFile, AListThePeerNamesOpensOnlyAsARegularFileBeneathAReadableRoot) {
    zyrtest::TempDir dir;
    std::filesystem::create_directories(dir.file("root/sub"));
    std::filesystem::create_directories(dir.file("closed"));
    dir.write("root/sub/list", "a\n/b\n");
    dir.write("outside", "secret\n");
    dir.write("closed/list", "a\n");
    std::filesystem::create_symlink(dir.file("outside"), dir.file("root/link"));
    ASSERT_EQ(::mkfifo(dir.file("root/fifo").c_str(), 0600), 0);

    VuriDocumentRoots roots;
    std::unique_ptr<VuriDocumentRoot> open(VuriDocumentRoot::createInstance("open", dir.file("root"), false));
    open->setAccessPermission(true, false, false, false);
    roots.addDocumentRoot(*open);
    std::unique_ptr<VuriDocumentRoot> closed(VuriDocumentRoot::createInstance("closed", dir.file("closed"), false));
    closed->setAccessPermission(false, true, true, true);
    roots.addDocumentRoot(*closed);

    for (const bool canonical : {false, true}) {
        SCOPED_TRACE(canonical ? "canonical" : "as written");
        const ZyrFile list(dir.file("root/sub/list"));
        std::unique_ptr<List> read(List::createInstance(list, roots, canonical));
        EXPECT_EQ(readAll(*read), (std::vector<std::string>{"a", "b"}));
        // What the roots refuse, and what is not there or no regular file,
        // carries the reason of its cause and names the list.
        for (const auto& [refused, reason] : std::vector<std::pair<std::string, uint16_t>>{
                 {"outside", ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT},
                 {"root/link", ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT},
                 {"root/sub/../../outside", ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT},
                 {"closed/list", ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED},
                 {"root/fifo", ZyrpReasonCodes::REASON_READ_ERROR},
                 {"root/sub", ZyrpReasonCodes::REASON_IS_DIR},
                 {"root/missing", ZyrpReasonCodes::REASON_FILE_NOT_FOUND}}) {
            SCOPED_TRACE(refused);
            try {
                List::createInstance(ZyrFile(dir.file(refused)), roots, canonical);
                ADD_FAILURE() << "not refused";
            } catch (const _zyr::driver::VuriException& e) {
                EXPECT_EQ(e.getReason(), reason);
                EXPECT_NE(e.getMessage().find("The files-from list (" + dir.file(refused) + ") was refused"),
                          std::string::npos)
                    << e.getMessage();
            }
        }
    }
}

}  // namespace vuri_transfer_files_from_file_test
