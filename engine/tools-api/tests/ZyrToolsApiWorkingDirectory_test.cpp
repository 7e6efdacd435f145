// The settings and reports of the raw listing and of the working-directory
// operations: defaults, the terminal form's exclusive switches, copies
// that carry the shared settings, the run-until deadline a change of
// directory leaves out, the creator of each kind, and what the adapters
// hand the program.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/working-directory/node/ZyrnInitiatorChangeWorkingDirectoryProperties.h"
#include "engine/tools-api/_mod/ZyrListingListenerAPIs.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr_tools_api_working_directory_test {

using namespace zyr::terminal;

TEST(ToolsApiWorkingDirectorySettings, NewSetsHoldTheirDefaults) {
    const ZyrTerminalListRawOperationProperties listing;
    EXPECT_EQ(listing.getNumberOfPaths(), 0u);
    EXPECT_FALSE(listing.isQueryCommandName());
    EXPECT_EQ(listing.getCommandOptions(), "");
    EXPECT_THROW(listing.getPath(0), sefo::_rt::SefoIllegalArgumentException);
    const ZyrTerminalPrintWorkingDirectoryOperationProperties pwd;
    EXPECT_TRUE(pwd.isPhysical());
    EXPECT_FALSE(pwd.isLogical());
    const ZyrTerminalChangeWorkingDirectoryOperationProperties cwd;
    EXPECT_FALSE(cwd.isPhysical());
    EXPECT_EQ(cwd.getNewWorkingDirectory(), "");
}

TEST(ToolsApiWorkingDirectorySettings, LogicalAndPhysicalExcludeEachOtherOnlyInTheTerminalForm) {
    ZyrTerminalPrintWorkingDirectoryOperationProperties pwd;
    pwd.setLogical(true);
    EXPECT_FALSE(pwd.isPhysical());
    pwd.setPhysical(true);
    EXPECT_FALSE(pwd.isLogical());
    pwd.setPhysical(false);  // switching one off leaves the other
    EXPECT_FALSE(pwd.isLogical());
    zyr::_prop::ZyrPrintWorkingDirectoryProperties store;
    store.setLogical(true);
    store.setPhysical(true);
    EXPECT_TRUE(store.isLogical() && store.isPhysical());
}

TEST(ToolsApiWorkingDirectorySettings, ClonesAndAssignedStoresCarryEverySetting) {
    ZyrTerminalPrintWorkingDirectoryOperationProperties pwd;
    pwd.setLogical(true);
    pwd.setBufferSize(9);
    std::unique_ptr<ZyrTerminalPrintWorkingDirectoryOperationProperties> pwdClone(
        static_cast<ZyrTerminalPrintWorkingDirectoryOperationProperties*>(pwd.createClone()));
    EXPECT_TRUE(pwdClone->isLogical());
    EXPECT_FALSE(pwdClone->isPhysical());
    EXPECT_EQ(pwdClone->getBufferSize(), 9u);

    ZyrTerminalListRawOperationProperties listing;
    for (const char* path : {"/b", "", "/b"}) listing.addPath(path);
    listing.setQueryCommandName(true);
    listing.setCommandOptions("-al");
    std::unique_ptr<ZyrTerminalListRawOperationProperties> clone(
        static_cast<ZyrTerminalListRawOperationProperties*>(listing.createClone()));
    listing.addPath("/later");
    ASSERT_EQ(clone->getNumberOfPaths(), 3u);
    EXPECT_EQ(clone->getPath(1), "");
    EXPECT_TRUE(clone->isQueryCommandName());
    EXPECT_EQ(clone->getCommandOptions(), "-al");

    zyr::_prop::ZyrListRawProperties two;
    two.addPath("/x");
    two.addPath("/y");
    zyr::_prop::ZyrListRawProperties one;
    one.addPath("/old");
    one = two;
    EXPECT_EQ(one.getPaths(), (std::vector<std::string>{"/x", "/y"}));
}

TEST(ToolsApiWorkingDirectorySettings, TheRunUntilDeadlineIsLeftOutOnlyWhenAsked) {
    ZyrTerminalChangeWorkingDirectoryOperationProperties cwd;
    struct tm until {};
    until.tm_year = 130;
    until.tm_mday = 1;
    cwd.setRunUntil(&until);
    cwd.setBufferSize(11);
    struct tm out {};
    _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties without;
    zyr::_spi::ZyrSpiUtility::setupOperation(cwd._getStore(), without, false);
    EXPECT_FALSE(without.queryRunUntil(&out));
    EXPECT_EQ(without.getBufferSize(), 11u);
    _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties with;
    zyr::_spi::ZyrSpiUtility::setupOperation(cwd._getStore(), with);
    EXPECT_TRUE(with.queryRunUntil(&out));
}

// The terminal creates each of the three from its exact settings class;
// a class derived from one of them is none of them.
TEST(ToolsApiWorkingDirectorySettings, EachKindHasItsCreatorForItsExactClassOnly) {
    class DerivedListing : public ZyrTerminalListRawOperationProperties {};
    const auto listing = zyr::_spi::creatorOf(typeid(ZyrTerminalListRawOperationProperties));
    const auto pwd = zyr::_spi::creatorOf(typeid(ZyrTerminalPrintWorkingDirectoryOperationProperties));
    const auto cwd = zyr::_spi::creatorOf(typeid(ZyrTerminalChangeWorkingDirectoryOperationProperties));
    ASSERT_TRUE(listing != nullptr && pwd != nullptr && cwd != nullptr);
    EXPECT_TRUE(listing != pwd && pwd != cwd && listing != cwd);
    EXPECT_EQ(zyr::_spi::creatorOf(typeid(DerivedListing)), nullptr);
}

class Heard : public zyr::evt::listraw::ZyrListRawEventListener,
              public zyr::evt::pwd::ZyrPrintWorkingDirectoryEventListener,
              public zyr::output::ZyrListRawOutputListener,
              public zyr::output::ZyrPrintWorkingDirectoryOutputListener {
public:
    void listRawStarted(const zyr::evt::listraw::ZyrListRawEvent& e) override { said("ls started", e.getReason()); }
    void listRawFailed(const zyr::evt::listraw::ZyrListRawEvent& e) override { said("ls failed", e.getReason()); }
    void printWorkingDirectoryCompleted(const zyr::evt::pwd::ZyrPrintWorkingDirectoryEvent& e) override {
        said("pwd completed", e.getReason());
    }
    void printWorkingDirectoryFailed(const zyr::evt::pwd::ZyrPrintWorkingDirectoryEvent& e) override {
        said("pwd failed", e.getReason());
    }
    void onLineTextNotified(const std::string& text, bool includeLineBreak) override {
        seen.push_back("line [" + text + "] " + std::to_string(includeLineBreak));
    }
    void onEndOfLines() override { seen.emplace_back("end"); }
    void onExitNotified(uint16_t status) override { said("exit", status); }
    void onExitNotified() override { seen.emplace_back("exit none"); }
    void onWorkingDirectoryNotified(const std::string& directory) override { seen.push_back("pwd " + directory); }
    void said(const char* what, uint16_t value) { seen.push_back(std::string(what) + " " + std::to_string(value)); }
    std::vector<std::string> seen;
};

TEST(ToolsApiWorkingDirectoryReports, EveryReportReachesItsPublicCallUnchanged) {
    Heard heard;
    zyr::_mod::ZyrdrListRawEventListenerAPI listingEvents(&heard);
    zyr::_mod::ZyrdrListRawOutputListenerAPI listing(&heard);
    zyr::_mod::ZyrdrPrintWorkingDirectoryEventListenerAPI pwdEvents(&heard);
    zyr::_mod::ZyrdrPrintWorkingDirectoryOutputListenerAPI pwd(&heard);
    _zyr::driver::listraw::responder::ZyrdrListRawEvent begun;
    listingEvents.onBegin(begun);
    listing.onLineTextReceived("total 0", true);
    listing.onLineTextReceived("a part", false);
    listing.onEndOfLines();
    listing.onExitNotified(2);
    listing.onExitNotified();
    _zyr::driver::listraw::responder::ZyrdrListRawEvent failed;
    failed.setValues(0x9FFE);
    listingEvents.onFailed(failed);
    pwd.onWorkingDirectoryReceived("/srv/a b");
    pwdEvents.onCompleted();
    pwdEvents.onFailed(0xA001);
    EXPECT_EQ(heard.seen, (std::vector<std::string>{"ls started 0", "line [total 0] 1", "line [a part] 0", "end",
                                                    "exit 2", "exit none", "ls failed 40958", "pwd /srv/a b",
                                                    "pwd completed 0", "pwd failed 40961"}));
    // Without a public listener the events go nowhere.
    zyr::_mod::ZyrdrListRawEventListenerAPI silent(nullptr);
    silent.onBegin(begun);
    silent.onFailed(failed);
}

}  // namespace zyr_tools_api_working_directory_test
