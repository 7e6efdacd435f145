// The owning side's renames and links on a real file system: atomic
// replacement, refusals that keep the old target, and two names of one file.
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkPerformer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/tests/VuriTestManager.h"
#include "engine/operations/tests/VuriTestOperation.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

namespace zyrdi_rename_link_performer_test {

using _zyr::driver::renamelink::VuriRenameLinkReasons;
using _zyr::driver::renamelink::initiator::ZyrdiRenameLinkAction;
using _zyr::driver::renamelink::initiator::ZyrdiRenameLinkPerformer;

class Performer : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/renlink_perf_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        properties.reset(_zyr::proto::ZyrpSessionProperties::createInstance(1));
        handler = std::make_unique<vuritest::TestOperationHandler>(0, properties.get(), nullptr, initiator);
        driver = std::make_unique<vuritest::TestSessionDriver>(properties.get(), handler.get());
        manager.setup(driver.get());
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    std::string path(const std::string& name) const { return root + "/" + name; }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ino_t inode(const std::string& name) const {
        struct stat st {};
        return ::lstat(path(name).c_str(), &st) == 0 ? st.st_ino : 0;
    }

    std::string root;
    _zyr::node::ZyrnInitiatorProperties initiator;
    std::unique_ptr<_zyr::proto::ZyrpSessionProperties> properties;
    std::unique_ptr<vuritest::TestOperationHandler> handler;
    std::unique_ptr<vuritest::TestSessionDriver> driver;
    vuritest::TestManager manager;
};

TEST_F(Performer, RenameReplacesInOneStepAndRefusesWhatItMustNot) {
    write("a", "A");
    write("b", "B");
    ZyrdiRenameLinkAction noOverwrite{"a", path("a"), path("b"), true};
    EXPECT_EQ(ZyrdiRenameLinkPerformer::rename(manager, noOverwrite),
              VuriRenameLinkReasons::REASON_FILE_ALREADY_EXISTS);
    EXPECT_EQ(read("b"), "B");
    ZyrdiRenameLinkAction replace{"a", path("a"), path("b")};
    EXPECT_EQ(ZyrdiRenameLinkPerformer::rename(manager, replace), 0);
    EXPECT_EQ(read("b"), "A");
    EXPECT_EQ(inode("a"), 0u);

    ASSERT_EQ(::mkdir(path("d").c_str(), 0700), 0);
    write("c", "C");
    ZyrdiRenameLinkAction ontoDirectory{"c", path("c"), path("d")};
    EXPECT_EQ(ZyrdiRenameLinkPerformer::rename(manager, ontoDirectory), VuriRenameLinkReasons::REASON_IS_DIR);
    EXPECT_EQ(read("c"), "C");
    ZyrdiRenameLinkAction missing{"x", path("x"), path("y")};
    EXPECT_EQ(ZyrdiRenameLinkPerformer::rename(manager, missing), VuriRenameLinkReasons::REASON_FILE_NOT_FOUND);
}

TEST_F(Performer, RenameOntoAnotherNameOfTheSourceKeepsBoth) {
    write("a", "A");
    ASSERT_EQ(::link(path("a").c_str(), path("same").c_str()), 0);
    ZyrdiRenameLinkAction action{"a", path("a"), path("same")};
    EXPECT_EQ(ZyrdiRenameLinkPerformer::rename(manager, action), VuriRenameLinkReasons::REASON_SAME_FILE);
    EXPECT_EQ(read("a"), "A");
    EXPECT_EQ(read("same"), "A");
}

TEST_F(Performer, LinksAreMadeUnderATemporaryNameAndRenamedOver) {
    write("t", "T");
    write("old", "OLD");
    ZyrdiRenameLinkAction keep{"t", path("t"), path("old")};
    EXPECT_EQ(ZyrdiRenameLinkPerformer::link(manager, keep), VuriRenameLinkReasons::REASON_FILE_ALREADY_EXISTS);
    EXPECT_EQ(read("old"), "OLD");
    ZyrdiRenameLinkAction hard = keep;
    hard.replace = true;
    EXPECT_EQ(ZyrdiRenameLinkPerformer::link(manager, hard), 0);
    EXPECT_EQ(inode("old"), inode("t"));
    EXPECT_EQ(ZyrdiRenameLinkPerformer::link(manager, hard), VuriRenameLinkReasons::REASON_SAME_FILE);

    // A relative symbolic link keeps its text, as ln -s does.
    ZyrdiRenameLinkAction symbolic{"t", path("t"), path("s")};
    symbolic.symbolic = true;
    EXPECT_EQ(ZyrdiRenameLinkPerformer::link(manager, symbolic), 0);
    char text[64] = {};
    ASSERT_GT(::readlink(path("s").c_str(), text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "t");
    EXPECT_EQ(read("s"), "T");
    // Nothing temporary is left behind.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + root + "' | grep '\\.tmp$')\"").c_str()), 0);

    ASSERT_EQ(::mkdir(path("dir").c_str(), 0700), 0);
    ZyrdiRenameLinkAction toDirectory{"dir", path("dir"), path("h")};
    EXPECT_EQ(ZyrdiRenameLinkPerformer::link(manager, toDirectory), VuriRenameLinkReasons::REASON_IS_DIR);
}

}  // namespace zyrdi_rename_link_performer_test
