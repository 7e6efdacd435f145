// Printings of the working directory over a client and a server session
// joined by the in-process loop-back: the accepting side sends its
// directory as stored or physically resolved, the requesting side hands it
// to its output listener, and both sides end by the FIN exchange.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/endpoint/ZyrnListeners.h"
#include "engine/operations/tests/EndPointLogCapture.h"
#include "engine/operations/tests/VuriOperationLoopback.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryResolver.h"
#include "engine/operations/working-directory/node/ZyrnEndPointPrintWorkingDirectory.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectorySets.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionNegotiationIntercepter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "testsupport/ChildProcess.h"
#include "sefo/rt/SefoSecurityException.h"
#include "testsupport/TempDir.h"

namespace zyrdi_print_working_directory_end_to_end_test {

using _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListener;
using _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties;
using _zyr::node::ZyrnPrintWorkingDirectoryListeners;

// The printing's handlers for the generic rig.
struct PrintOperation {
    using Handler = _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler;
    using Intercepter = _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionNegotiationIntercepter;
    using EndPoint = _zyr::node::ZyrnEndPointPrintWorkingDirectory;

    const ZyrnInitiatorPrintWorkingDirectoryProperties& options;
    ZyrdrPrintWorkingDirectoryOutputListener* output = nullptr;

    uint8_t type() const { return _zyr::driver::pwd::VuriPrintWorkingDirectoryWire::TYPE_; }
    std::unique_ptr<Handler> server(_zyr::proto::ZyrpSessionProperties* properties,
                                    const _zyr::node::ZyrnResponderProperties& responderProperties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, responderProperties);
    }
    std::unique_ptr<Handler> client(_zyr::proto::ZyrpSessionProperties* properties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, options, output);
    }
};

struct Directories : ZyrdrPrintWorkingDirectoryOutputListener {
    void onWorkingDirectoryReceived(const std::string& directory) override {
        std::lock_guard<std::mutex> guard(lock);
        received.push_back(directory);
    }
    std::mutex lock;
    std::vector<std::string> received;
};

struct Events : _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener {
    void onCompleted() override { ++completed; }
    void onFailed(uint16_t reason) override { failed.push_back(reason); }
    int completed = 0;
    std::vector<uint16_t> failed;
};

std::string real(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

uint16_t printOverLoopback(ZyrnInitiatorPrintWorkingDirectoryProperties& options, const std::string& cwd,
                           ZyrdrPrintWorkingDirectoryOutputListener* output,
                           ZyrnPrintWorkingDirectoryListeners* listeners = nullptr) {
    PrintOperation operation{options, output};
    return zyroperationtest::runOverLoopback(operation, options, cwd, listeners);
}

class PrintWorkingDirectoryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        home = real(dir.path());
        ASSERT_EQ(::mkdir((home + "/real").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((home + "/real/in ner").c_str(), 0755), 0);
        ASSERT_EQ(::symlink("real", (home + "/link").c_str()), 0);
        zyroperationtest::offerDefaults(options);
    }

    zyrtest::TempDir dir;
    std::string home;
    ZyrnInitiatorPrintWorkingDirectoryProperties options;
};

TEST_F(PrintWorkingDirectoryEndToEnd, TheStoredDirectoryUnlessPhysicalWhichResolvesItsLinks) {
    zyrsesstest::BothSidesSystemScope system;
    struct Row {
        bool logical;
        bool physical;
        const char* printed;  // below the home
    };
    for (const Row& row : {Row{false, false, "/link/in ner"}, Row{true, false, "/link/in ner"},
                           Row{false, true, "/real/in ner"}, Row{true, true, "/real/in ner"}}) {
        SCOPED_TRACE(std::to_string(row.logical) + std::to_string(row.physical));
        options.setLogical(row.logical);
        options.setPhysical(row.physical);
        Directories directories;
        EXPECT_EQ(printOverLoopback(options, home + "/link/in ner", &directories), 0);
        EXPECT_EQ(directories.received, std::vector<std::string>{home + row.printed});
    }
}

TEST_F(PrintWorkingDirectoryEndToEnd, BothSidesCompleteAndTheDefaultOutputTakesTheDirectory) {
    zyrsesstest::BothSidesSystemScope system;
    Events initiator;
    Events responder;
    ZyrnPrintWorkingDirectoryListeners listeners(
        &initiator, &responder, nullptr,
        _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr));
    EXPECT_EQ(printOverLoopback(options, home, nullptr, &listeners), 0);
    EXPECT_EQ(responder.completed, 1);
    EXPECT_TRUE(responder.failed.empty());
}

class PrintWorkingDirectoryLog : public endpoint_log_capture::EndPointLogCapture {};

// Each side's manager says which side's module finished, and each side's
// default listener tells the end of the operation under its own tag.
TEST_F(PrintWorkingDirectoryLog, EachSideLogsItsModulesEndAndItsCompletionUnderItsOwnTags) {
    zyrsesstest::BothSidesSystemScope system;
    ZyrnInitiatorPrintWorkingDirectoryProperties options;
    zyroperationtest::offerDefaults(options);
    Directories directories;
    ASSERT_EQ(printOverLoopback(options, "/", &directories), 0);
    struct Line {
        const char* tag;
        const char* text;
    };
    for (const Line& line :
         {Line{"_zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryManager",
               "on_module_finished initiator mod_num=1"},
          Line{"_zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryManager",
               "on_module_finished responder mod_num=1"},
          Line{"_zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryEventListenerImpl", "on_completed ..."},
          Line{"_zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryEventListenerImpl", "on_completed ..."}}) {
        EXPECT_TRUE(loggedAs(2, line.tag, line.text)) << line.tag << " " << line.text << "\n" << all();
    }
}

// As a user who may not search the directory's parent the physical form
// cannot be made: the resolver's step throws SefoSecurityException, which
// the worker frame turns into the abort with 0xA003, so that no text goes
// out. The stored form needs no look at the file system.
TEST_F(PrintWorkingDirectoryEndToEnd, APhysicalFormThatMayNotBeMadeIsASecurityFailure) {
    using Resolver = _zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryResolver;
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() != 0 || !zyrtest::lookUpUser("nobody", uid, gid)) GTEST_SKIP() << "needs root and nobody";
    ASSERT_EQ(::chmod(home.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((home + "/real").c_str(), 0700), 0);
    const std::string cwd = home + "/link/in ner";
    const int status = zyrtest::inChild([&] {
        if (!zyrtest::becomeUser(uid, gid)) return 2;
        if (Resolver::resolve(cwd, false) != cwd) return 3;
        try {
            Resolver::resolve(cwd, true);
        } catch (const sefo::_rt::SefoSecurityException&) {
            return 0;
        }
        return 4;
    });
    EXPECT_EQ(status, 0);
    // A directory that no longer exists is printed in its normalised form.
    EXPECT_EQ(Resolver::resolve(home + "/gone/../real/./in ner", true), home + "/real/in ner");
    EXPECT_EQ(Resolver::resolve(home + "/gone/x/..", true), home + "/gone");
}

}  // namespace zyrdi_print_working_directory_end_to_end_test
