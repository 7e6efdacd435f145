/*
 * Maps specifiers to local paths below a source and checks what a ZyrdtiSyncFile keeps from that.
 * setSource either maps the specifier and sets the path, or answers false and leaves the object
 * without substance. The source index can be fixed from the source mapped at that moment, and
 * states change by a call that also gives back the one before. Names with control characters must
 * come out escaped, both in the captured log and in the event made from the sync file.
 */
#include "engine/transfer/initiator/requests/ZyrdtiSyncFile.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFileEvent.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::initiator::ZyrdtiSource;
using _zyr::driver::transfer::initiator::ZyrdtiSyncFile;
using _zyr::driver::transfer::initiator::ZyrdtiSyncFileEvent;

namespace zyrdti_sync_file_test {

class ZyrdtiSyncFileTest : public transfertest::TransferLogCapture {
protected:
    void SetUp() override {
        // The override replaces the base's SetUp, so the log capture has to be started by this
        // call.
        TransferLogCapture::SetUp();
        root = tmp.path();
        ASSERT_EQ(mkdir((root + "/dir").c_str(), 0755), 0);
        tmp.write("file.txt", "x");
    }
    zyrtest::TempDir tmp;
    std::string root;
};

TEST_F(ZyrdtiSyncFileTest, SpecifierIsMappedBelowItsSource) {
    // A source without a trailing slash must be named by the specifier's first component: /dir
    // takes ./dir/a/b, but not ./dirx/a, which merely begins alike. With a trailing slash or /.
    // the source's own name is left out, so /dir/ takes a/b. The files below dir are never
    // created: a mapping does not need its target to exist.
    struct Case {
        const char* source;  // below the fixture's root
        bool asDirectory;
        const char* specifier;
        const char* local;  // below the root; null when not mapped
        // Here the part after /./ is what the specifier must begin with. For /./dir/sub that is
        // dir/sub, so ./sub/x is refused, and a trailing slash no longer leaves the name out.
        bool relative = false;
    } cases[] = {
        {"/dir", true, "./dir/a/b", "/dir/a/b"},
        {"/dir", true, "./dir/", "/dir"},
        {"/dir", true, "./other/x", nullptr},
        {"/dir", true, "./dirx/a", nullptr},
        {"/dir", true, "./DIR/a", nullptr},
        {"/dir/", true, "a/b", "/dir/a/b"},
        {"/dir/", true, "./a/b", "/dir/a/b"},
        {"/dir/.", true, "a", "/dir/a"},
        {"/file.txt", false, "./file.txt", "/file.txt"},
        {"/file.txt", false, "file.txt", "/file.txt"},
        // Names compare exactly: another letter case is another file.
        {"/file.txt", false, "./FILE.TXT", nullptr},
        {"/file.txt", false, "./other.txt", nullptr},
        {"/dir", false, "./dir", nullptr},  // not a regular file
        // With relative paths a source lands at what follows its "/./".
        {"/dir/./sub", true, "./sub/x", "/dir/sub/x", true},
        {"/./dir/sub", true, "./dir/sub/x", "/dir/sub/x", true},
        {"/./dir/sub", true, "./sub/x", nullptr, true},
        {"/./dir/sub/", true, "./dir/sub/x", "/dir/sub/x", true},
        {"/./dir/sub/", true, "./x", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.specifier);
        std::unique_ptr<ZyrdtiSource> source(ZyrdtiSource::createInstance(root + c.source, "", 3));
        std::unique_ptr<ZyrdtiSyncFile> sync(ZyrdtiSyncFile::createInstance(9, c.specifier));
        ASSERT_EQ(sync->setSource(*source, c.asDirectory, c.relative), c.local != nullptr);
        if (c.local != nullptr) {
            EXPECT_EQ(sync->getPath(), root + c.local);
        } else {
            EXPECT_FALSE(sync->isSubstantial());
        }
    }
}

TEST_F(ZyrdtiSyncFileTest, FixedSourceIndexSurvivesALaterMapping) {
    // The two sources differ in index, 1 and 4, and in folder, so a mix-up between them shows.
    std::unique_ptr<ZyrdtiSource> first(ZyrdtiSource::createInstance(root + "/dir/", "", 1));
    std::unique_ptr<ZyrdtiSource> second(ZyrdtiSource::createInstance(tmp.path() + "/", "", 4));
    std::unique_ptr<ZyrdtiSyncFile> sync(ZyrdtiSyncFile::createInstance(5, "a"));
    EXPECT_FALSE(sync->hasFixedSourceIndex());
    EXPECT_THROW(sync->getFixedSourceIndex(), sefo::_rt::SefoIllegalStateException);

    ASSERT_TRUE(sync->setSource(*first, true));
    // Copies the index of the source mapped now. The later setSource moves the path to the second
    // source but leaves this copy at 1.
    sync->fixSourceIndex();
    EXPECT_EQ(sync->getFixedSourceIndex(), 1u);
    ASSERT_TRUE(sync->setSource(*second, true));
    EXPECT_EQ(sync->getPath(), tmp.path() + "/a");
    EXPECT_EQ(sync->getFixedSourceIndex(), 1u);
}

TEST_F(ZyrdtiSyncFileTest, StatesComeBackAndNamesAreLoggedAndReportedEscaped) {
    // Holds a newline and an escape character; printed raw, the newline would make the rest look
    // like a log record of its own.
    std::unique_ptr<ZyrdtiSyncFile> sync(ZyrdtiSyncFile::createInstance(5, "./dir/a\nOK 0000 FS\033]0;x"));
    // No state the test expects, so a call that leaves previous unwritten is noticed.
    uint8_t previous = 99;
    EXPECT_EQ(sync->updateState(ZyrdtiSyncFile::STATE_CONFIRMING_, &previous), ZyrdtiSyncFile::STATE_CONFIRMING_);
    EXPECT_EQ(previous, ZyrdtiSyncFile::STATE_WAITING_);
    EXPECT_EQ(sync->updateState(ZyrdtiSyncFile::STATE_REJECTED_, 0x2FFF, &previous), ZyrdtiSyncFile::STATE_REJECTED_);
    EXPECT_EQ(previous, ZyrdtiSyncFile::STATE_CONFIRMING_);
    EXPECT_EQ(sync->getReason(), 0x2FFF);

    std::unique_ptr<ZyrdtiSource> source(ZyrdtiSource::createInstance(root + "/dir", "", 0));
    ASSERT_TRUE(sync->setSource(*source, true));
    for (const auto& line : logged()) {
        EXPECT_EQ(line.text.find_first_of("\n\033"), std::string::npos) << line.text;
    }
    // Each control character becomes \# and three octal digits: the newline is 012, the escape
    // character 033.
    ASSERT_EQ(containing("set_src specifier ./dir/a\\#012OK 0000 FS\\#033]0;x src ").size(), 1u);

    ZyrdtiSyncFileEvent event;
    EXPECT_EQ(event.getSequence(), 0u);
    EXPECT_EQ(event.getPath(), "");
    event.setValues(sync->getSequence(), sync->getSpecifier(), 0x2C0C);
    EXPECT_EQ(event.getSequence(), 5u);
    EXPECT_EQ(event.getPath(), "./dir/a\\#012OK 0000 FS\\#033]0;x");
    EXPECT_EQ(event.getReason(), 0x2C0C);
}

}  // namespace zyrdti_sync_file_test
