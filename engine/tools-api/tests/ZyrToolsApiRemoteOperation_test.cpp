// The settings and reports of the remote-initiated transfer: the held
// transfer set is a private deep copy, in the set and in its clones; a set
// without one says so; the creator answers its exact class and takes only
// a held transfer; and the adapter hands the program the begin and the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/settings/ZyrRemoteOperationCommandProperties.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "engine/tools-api/_spi/ZyrCommandSpis.h"
#include "engine/tools-api/_mod/ZyrdrRemoteOperationEventListenerAPI.h"
#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"
#include "engine/tools-api/tests/StandInTerminal.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr_tools_api_remote_operation_test {

using namespace zyr::terminal;

// The reference form of dynamic_cast throws std::bad_cast when the held settings are of another
// kind, so a wrong kind fails the test. The result refers into rop, which is why the tests fetch
// it anew after each set.
const ZyrTerminalTransferOperationProperties& transferOf(const ZyrTerminalRemoteOperationOperationProperties& rop) {
    return dynamic_cast<const ZyrTerminalTransferOperationProperties&>(rop.getOperationProperties());
}

TEST(ToolsApiRemoteOperationSettings, ANewSetHoldsNoTransfer) {
    // The empty state must survive cloning: createClone has to cope with nothing held, and the
    // clone's getter has to throw just as the source's does.
    const ZyrTerminalRemoteOperationOperationProperties rop;
    EXPECT_THROW(rop.getOperationProperties(), sefo::_rt::SefoIllegalStateException);
    std::unique_ptr<ZyrTerminalOperationProperties> clone(rop.createClone());
    EXPECT_THROW(static_cast<ZyrTerminalRemoteOperationOperationProperties&>(*clone).getOperationProperties(),
                 sefo::_rt::SefoIllegalStateException);
}

TEST(ToolsApiRemoteOperationSettings, TheHeldTransferIsACopyReplacedByTheNextOne) {
    ZyrTerminalRemoteOperationOperationProperties rop;
    {
        // The inner block ends this object's life before the checks, so settings that kept only a
        // reference to it could not pass them.
        ZyrTerminalTransferOperationProperties transfer;
        transfer.addSource("tree");
        transfer.setDestination("copy");
        transfer.setCopyInRecursive(true);
        rop.setOperationProperties(transfer);
        // Changes made after the set must not show: a shared object would report two sources and
        // "elsewhere" below, a private copy reports one source and "copy".
        transfer.addSource("later");
        transfer.setDestination("elsewhere");
    }
    EXPECT_EQ(transferOf(rop).getNumberOfSources(), 1u);
    EXPECT_EQ(transferOf(rop).getDestinationPath(), "copy");
    EXPECT_TRUE(transferOf(rop).isCopyInRecursive());

    ZyrTerminalTransferOperationProperties second;
    second.setDestination("second");
    rop.setOperationProperties(second);
    EXPECT_EQ(transferOf(rop).getDestinationPath(), "second");
    // The second transfer has no sources, so a count of 0 shows that the whole held object was
    // exchanged; merging into the old one would leave "tree" and a count of 1.
    EXPECT_EQ(transferOf(rop).getNumberOfSources(), 0u);

    // Any kind is held; the operation refuses it when it is created.
    rop.setOperationProperties(ZyrTerminalMakeDirectoryOperationProperties());
    // The pointer form of dynamic_cast gives nullptr on a mismatch, so the kind is checked without
    // an exception.
    EXPECT_NE(dynamic_cast<const ZyrTerminalMakeDirectoryOperationProperties*>(&rop.getOperationProperties()), nullptr);
}

TEST(ToolsApiRemoteOperationSettings, AClonesTransferOutlivesItsSource) {
    // Held on the heap so that it can be destroyed while its clone lives on.
    auto rop = std::make_unique<ZyrTerminalRemoteOperationOperationProperties>();
    ZyrTerminalTransferOperationProperties transfer;
    transfer.addSource("a b");
    rop->setOperationProperties(transfer);
    rop->setBufferSize(4096);
    std::unique_ptr<ZyrTerminalRemoteOperationOperationProperties> clone(
        static_cast<ZyrTerminalRemoteOperationOperationProperties*>(rop->createClone()));
    // Kept for its address alone. Source and clone held their transfers at the same time, so a
    // deep copy must lie at another address.
    const ZyrTerminalOperationProperties* held = &rop->getOperationProperties();
    rop.reset();
    EXPECT_NE(&clone->getOperationProperties(), held);
    // An ASSERT, because the next line reads source 0 and needs the list to be filled.
    ASSERT_EQ(transferOf(*clone).getNumberOfSources(), 1u);
    EXPECT_EQ(transferOf(*clone).getSource(0), "a b");
    EXPECT_EQ(clone->getBufferSize(), 4096u);
}

TEST(ToolsApiRemoteOperationSettings, TheCreatorAnswersTheExactClassOnly) {
    // Adds nothing to its base but has a typeid of its own. The lookup goes by exact type and
    // answers nullptr for it, so a subclass does not inherit its base's creator.
    class Derived : public ZyrTerminalRemoteOperationOperationProperties {};
    const auto create = zyr::_spi::creatorOf(typeid(ZyrTerminalRemoteOperationOperationProperties));
    ASSERT_NE(create, nullptr);
    EXPECT_NE(create, zyr::_spi::creatorOf(typeid(ZyrTerminalTransferOperationProperties)));
    EXPECT_EQ(zyr::_spi::creatorOf(typeid(Derived)), nullptr);
}

// The operation is made in a terminal's session, here a stand-in that is
// never started; only a held transfer makes one.
TEST(ToolsApiRemoteOperationSettings, OnlyAHeldTransferMakesAnOperation) {
    // Declared before the operation made from its context, and so destroyed after it.
    zyrtest::StandInTerminal session;
    const zyr::_spi::ZyrTerminalOperationContext context = session.context();
    const auto create = zyr::_spi::creatorOf(typeid(ZyrTerminalRemoteOperationOperationProperties));
    ASSERT_NE(create, nullptr);

    ZyrTerminalRemoteOperationOperationProperties rop;
    // Two refusals are told apart: nothing held is an illegal state, a held object of the wrong
    // kind is an illegal argument.
    EXPECT_THROW(create(rop, context), sefo::_rt::SefoIllegalStateException);
    ZyrTerminalMakeDirectoryOperationProperties directory;
    directory.addPath("made");
    rop.setOperationProperties(directory);
    // A try block instead of EXPECT_THROW, since the message is examined too: it must name the
    // class that refused.
    try {
        create(rop, context);
        ADD_FAILURE() << "a make-directory's settings made a remote-initiated transfer";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("zyr::_spi::ZyrRemoteOperationSpiImpl"), std::string::npos) << e.what();
    }
    ZyrTerminalTransferOperationProperties transfer;
    transfer.addSource("tree");
    transfer.setDestination("copy");
    rop.setOperationProperties(transfer);
    std::unique_ptr<ZyrTerminalOperation> operation(create(rop, context));
    EXPECT_NE(dynamic_cast<ZyrTerminalRemoteOperationOperation*>(operation.get()), nullptr);
    // Creating does not start anything: a fresh operation is neither working nor finished.
    EXPECT_FALSE(operation->isWorking());
    EXPECT_FALSE(operation->isFinished());
}

// The command form holds its own copy of the transfer command, also in its
// clones, and only a held transfer command makes a service object.
TEST(ToolsApiRemoteOperationSettings, TheCommandFormHoldsACopyAndTakesOnlyATransfer) {
    using zyr::command::ZyrRemoteOperationCommandProperties;
    using zyr::command::ZyrTransferCommandProperties;
    ZyrRemoteOperationCommandProperties rop;
    EXPECT_THROW(rop.getCommandProperties(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(zyr::_spi::createCommandSpi(rop), sefo::_rt::SefoIllegalStateException);
    zyr::command::ZyrListRawCommandProperties listing;
    rop.setCommandProperties(listing);
    try {
        // The delete matters only if the creation wrongly succeeds; it then frees the object
        // before the failure is reported.
        delete zyr::_spi::createCommandSpi(rop);
        ADD_FAILURE() << "a listing command made a remote-initiated transfer";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("zyr::_spi::ZyrRemoteOperationSpiImpl"), std::string::npos) << e.what();
    }
    auto transfer = std::make_unique<ZyrTransferCommandProperties>();
    transfer->setHost("127.0.0.1", 7);
    transfer->addSource("tree");
    transfer->setDestination("copy");
    rop.setCommandProperties(*transfer);
    // The outer command has a host and port of its own, set apart from those of the transfer it
    // holds; the clone's port is checked further down.
    rop.setHost("127.0.0.1", 7);
    std::unique_ptr<zyr::command::ZyrCommandProperties> clone(rop.createClone());
    // The source is first changed and then destroyed after the clone was made, so "copy" below can
    // come only from the clone's own transfer.
    transfer->setDestination("elsewhere");
    transfer.reset();
    const auto& held = dynamic_cast<const ZyrRemoteOperationCommandProperties&>(*clone).getCommandProperties();
    EXPECT_EQ(dynamic_cast<const ZyrTransferCommandProperties&>(held).getDestinationPath(), "copy");
    EXPECT_EQ(clone->getPort(), 7);
    // Made from rop after the transfer it was given is gone, so the copy inside rop must be enough
    // to create the service object.
    std::unique_ptr<zyr::_spi::ZyrRemoteOperationSpi> spi(zyr::_spi::createCommandSpi(rop));
    EXPECT_FALSE(spi->isWorking());
    EXPECT_FALSE(spi->isFinished());
}

// Writes each call down as its name and reason in order of arrival, so one comparison of the list
// checks which methods were called, in what order and with what reason.
class Heard : public zyr::evt::rop::ZyrRemoteOperationEventListener {
public:
    void remoteOperationStarted(const zyr::evt::rop::ZyrRemoteOperationEvent& e) override { said("started", e); }
    void remoteOperationCompleted(const zyr::evt::rop::ZyrRemoteOperationEvent& e) override { said("completed", e); }
    void remoteOperationFailed(const zyr::evt::rop::ZyrRemoteOperationEvent& e) override { said("failed", e); }
    void said(const char* what, const zyr::evt::rop::ZyrRemoteOperationEvent& e) {
        // std::to_string prints decimal, so the reason 0xAFFE is expected as 45054.
        seen.push_back(std::string(what) + " " + std::to_string(e.getReason()));
    }
    std::vector<std::string> seen;
};

TEST(ToolsApiRemoteOperationReports, TheBeginAndTheEndReachThePublicListener) {
    Heard heard;
    zyr::_mod::ZyrdrRemoteOperationEventListenerAPI events(&heard);
    events.onBegin();
    // Completed and failed follow each other on one adapter, which passes both on: it does not
    // stop after the first end.
    events.onCompleted();
    events.onFailed(0xAFFE);
    EXPECT_EQ(heard.seen, (std::vector<std::string>{"started 0", "completed 0", "failed 45054"}));
    // Without a listener the reports must simply be dropped; this part passes when neither call
    // throws or crashes.
    zyr::_mod::ZyrdrRemoteOperationEventListenerAPI silent(nullptr);
    silent.onBegin();
    silent.onFailed(1);
}

}  // namespace zyr_tools_api_remote_operation_test
