#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventDefaultHandler.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/util/SefoInteractionException.h"
#include "testsupport/ConsoleChild.h"

namespace zyrdt_questions_test {

using namespace _zyr::driver::transfer::interaction;
using sefo::util::interaction::SefoInteractiveEventResponse;

TEST(FileFilterEvent, InformationWords) {
    struct Case {
        bool regular, directory, symlink, exists;
        int64_t word;  // -1: refused
    } cases[] = {
        {false, false, false, false, 0},        {true, false, false, false, 0x01000000},
        {false, true, false, true, 0x02000001}, {false, false, true, true, 0x04000001},
        {true, true, false, false, -1},         {true, true, true, true, -1},
        {false, true, true, false, -1},         {false, false, false, true, -1},
    };
    for (const Case& c : cases) {
        VuriTransferFileFilterEvent e;
        if (c.word < 0) {
            EXPECT_THROW(e.setSourceInfo(c.regular, c.directory, c.symlink, c.exists),
                         sefo::_rt::SefoIllegalArgumentException);
            EXPECT_THROW(e.setDestinationInfo(c.regular, c.directory, c.symlink, c.exists),
                         sefo::_rt::SefoIllegalArgumentException);
            continue;
        }
        e.setSourceInfo(c.regular, c.directory, c.symlink, c.exists);
        e.setDestinationInfo(c.regular, c.directory, c.symlink, c.exists);
        EXPECT_EQ(e.getSourceInfo(), static_cast<uint32_t>(c.word));
        EXPECT_EQ(e.getDestinationInfo(), static_cast<uint32_t>(c.word));
    }
    // A new kind replaces the old one; the exists bit stays.
    VuriTransferFileFilterEvent e;
    e.setSourceInfo(true, false, false, true);
    e.setSourceInfo(false, false, true, false);
    EXPECT_EQ(e.getSourceInfo(), 0x04000001u);
    e.setSourceInfo(false, false, false, false);
    EXPECT_EQ(e.getSourceInfo(), 0x04000001u);
}

TEST(QuestionEvents, TimesAreCopiedAndNullIsRefused) {
    struct tm t {};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 6;
    t.tm_isdst = 1;
    t.tm_gmtoff = 3600;
    char zone[] = "CET";
    t.tm_zone = zone;
    ZyrdtOverwriteConfirmationEvent overwrite;
    overwrite.setSourceDateAndTimeModified(&t);
    t.tm_mday = 9;
    struct tm out {};
    overwrite.querySourceDataAndTimeModified(&out);
    EXPECT_EQ(out.tm_mday, 5);
    EXPECT_EQ(out.tm_gmtoff, 3600);
    EXPECT_EQ(out.tm_zone, nullptr);
    overwrite.queryDestinationDataAndTimeModified(&out);
    EXPECT_EQ(out.tm_year, 0);
    EXPECT_THROW(overwrite.setDestinationDateAndTimeModified(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(overwrite.querySourceDataAndTimeModified(nullptr), sefo::_rt::SefoNullPointerException);
    VuriTransferFileFilterEvent filter;
    EXPECT_THROW(filter.setSourceDateAndTimeModified(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(filter.queryDestinationDataAndTimeModified(nullptr), sefo::_rt::SefoNullPointerException);
}

// A handler that answers with whatever it is given.
template <class Base, class Event>
class Answering : public Base {
public:
    explicit Answering(SefoInteractiveEventResponse* answer) : _answer(answer) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const Event&) override { return _answer; }

private:
    SefoInteractiveEventResponse* _answer;
};

class SubclassedOverwriteEvent : public ZyrdtOverwriteConfirmationEvent {};

TEST(QuestionHandlers, TakeOnlyTheirOwnEventAndAnswer) {
    using OverwriteHandler = Answering<ZyrdtOverwriteConfirmationEventHandler, ZyrdtOverwriteConfirmationEvent>;
    using FilterHandler = Answering<VuriTransferFileFilterEventHandler, VuriTransferFileFilterEvent>;
    ZyrdtOverwriteConfirmationEvent overwrite;
    VuriTransferFileFilterEvent filter;
    SubclassedOverwriteEvent subclassed;

    OverwriteHandler yes(ZyrdtOverwriteConfirmationEventResponse::createInstance(true, true));
    std::unique_ptr<SefoInteractiveEventResponse> answer(yes.createPerform(overwrite));
    auto* typed = dynamic_cast<ZyrdtOverwriteConfirmationEventResponse*>(answer.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->getValue());
    EXPECT_TRUE(typed->getToAll());

    OverwriteHandler none(nullptr);
    EXPECT_EQ(none.createPerform(overwrite), nullptr);
    EXPECT_THROW(none.createPerform(filter), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(none.createPerform(subclassed), sefo::_rt::SefoIllegalArgumentException);
    OverwriteHandler wrong(VuriTransferFileFilterEventResponse::createInstance(true));
    EXPECT_THROW(wrong.createPerform(overwrite), sefo::util::interaction::SefoInteractionException);

    FilterHandler skip(VuriTransferFileFilterEventResponse::createInstance(false));
    answer.reset(skip.createPerform(filter));
    ASSERT_NE(dynamic_cast<VuriTransferFileFilterEventResponse*>(answer.get()), nullptr);
    EXPECT_FALSE(static_cast<VuriTransferFileFilterEventResponse*>(answer.get())->getValue());
    EXPECT_THROW(skip.createPerform(overwrite), sefo::_rt::SefoIllegalArgumentException);
    FilterHandler other(ZyrdtOverwriteConfirmationEventResponse::createInstance(true, false));
    EXPECT_THROW(other.createPerform(filter), sefo::util::interaction::SefoInteractionException);
}

// The console question in a pseudo-terminal: the prompt names the event's
// path (escaped), the answer is one line, and only "y" at its start says
// yes; the rest of a line longer than 99 characters is dropped, never the
// next answer.
TEST(OverwriteConsole, AsksOnTheTerminal) {
    const std::string answers[] = {
        "y", "Y", "ye", "Yes", "yes", "yellow", "n", "no", "", " y", "n" + std::string(120, 'y'), "n"};
    const bool expected[] = {true, true, true, true, true, true, false, false, false, false, false, false};
    std::string input;
    for (const std::string& a : answers) input += a + "\n";
    const size_t questions = sizeof expected / sizeof expected[0];
    const zyrtest::ConsoleOutput o = zyrtest::inConsoleChild(
        true,
        [&] {
            ZyrdtOverwriteConfirmationEvent event;
            event.setPath("/d/new\nfile\x1b[2J");
            event.setSourcePath("/s/source");
            event.setDestinationPath("/d/destination");
            for (size_t i = 0; i < questions; ++i) {
                std::unique_ptr<SefoInteractiveEventResponse> r(
                    ZyrdtOverwriteConfirmationEventDefaultHandler::instance().createPerform(event));
                auto* answer = dynamic_cast<ZyrdtOverwriteConfirmationEventResponse*>(r.get());
                ASSERT_NE(answer, nullptr);
                EXPECT_EQ(answer->getValue(), expected[i]) << i;
                EXPECT_FALSE(answer->getToAll());
            }
            ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);  // end of input
            std::unique_ptr<SefoInteractiveEventResponse> r(
                ZyrdtOverwriteConfirmationEventDefaultHandler::instance().createPerform(event));
            EXPECT_FALSE(static_cast<ZyrdtOverwriteConfirmationEventResponse*>(r.get())->getValue());
        },
        input);
    const std::string prompt = "Overwrite a file of /d/new\\#012file\\#033[2J ? : [yes/no] ";
    std::string all;
    for (size_t i = 0; i <= questions; ++i) all += prompt;
    EXPECT_EQ(o.out, all);
}

// A progress line on the screen is ended before the prompt, and the
// animation goes on after the answer.
TEST(OverwriteConsole, SuspendsTheProgressLine) {
    const zyrtest::ConsoleOutput o = zyrtest::inConsoleChild(
        true,
        [] {
            ZYRCLITerminalLogHandlerStartAnimation();
            _ZYR_CLITerminalAnimationProgress(true, "%s", "10%");
            ZyrdtOverwriteConfirmationEvent event;
            event.setPath("/d/f");
            delete ZyrdtOverwriteConfirmationEventDefaultHandler::instance().createPerform(event);
            EXPECT_FALSE(ZYRCLITerminalLogHandlerGetAnimationSuspended());
            _ZYR_CLITerminalAnimationProgress(false, "%s", "20%");
            ZYRCLITerminalLogHandlerStopAnimation();
        },
        "no\n");
    EXPECT_EQ(o.out, "10%\nOverwrite a file of /d/f ? : [yes/no] \r20%\n");
}

}  // namespace zyrdt_questions_test
