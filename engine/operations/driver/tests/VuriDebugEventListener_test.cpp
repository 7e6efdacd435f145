// The DEBUG lines of each file operation's default event listeners, by
// which a side tells its begin, its items and its end under the tag of its
// own default: as the node-level listeners write them, and as the sides of
// a run over the in-process loop-back write them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/operations/chattr/node/ZyrnChangeAttributeEventListener.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/chattr/tests/VuriChangeAttributeLoopback.h"
#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectoryEventListener.h"
#include "engine/operations/mkd/tests/VuriMakeDirectoryLoopback.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationEventListener.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/operations/remove/node/ZyrnRemoveEventListener.h"
#include "engine/operations/remove/tests/ZyrdrRemoveLoopback.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkEventListener.h"
#include "engine/operations/rename-link/tests/ZyrdiRenameLinkLoopback.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/operations/tests/EndPointLogCapture.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "testsupport/TempDir.h"

namespace vuri_debug_event_listener_test {

using _zyr::driver::renamelink::VuriRenameLinkKind;

struct Line {
    std::string tag;
    std::string text;
    int slot = 2;  // DEBUG
};

class DebugEventListenerLog : public endpoint_log_capture::EndPointLogCapture {
protected:
    void expectLines(const std::string& name, const std::vector<Line>& lines) {
        for (const Line& line : lines)
            EXPECT_TRUE(loggedAs(line.slot, line.tag, line.text))
                << name << ": " << line.tag << " " << line.text << "\n"
                << all();
    }
};

// Begin, failure and an item of each kind of end, told to a side's
// node-level listener with no listener of the caller's.
template <class Listener, class Event, class... Side>
void tellEveryEvent(void (Listener::*completed)(const Event&), void (Listener::*rejected)(const Event&),
                    void (Listener::*error)(const Event&), Side... side) {
    Listener listener(side..., nullptr, false);
    listener.onBegin();
    listener.onFailed(0xA003);
    Event event;
    event.sequence = 7;
    event.path = "d/a\nb";
    (listener.*completed)(event);
    event.reason = 0xA001;
    (listener.*rejected)(event);
    event.reason = 0xA00A;
    (listener.*error)(event);
}

// Each side's lines read as its default writes them, under its own tag;
// the path is escaped.
TEST_F(DebugEventListenerLog, EachSideWritesEveryEventUnderItsDefaultsTag) {
    using namespace _zyr::node;
    using MkdEvent = _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent;
    using ChattrEvent = _zyr::driver::chattr::VuriChangeAttributeFileEvent;
    using RemoveEvent = _zyr::driver::remove::VuriRemoveFileEvent;
    using RenameLinkEvent = _zyr::driver::renamelink::VuriRenameLinkFileEvent;
    const auto mkd = [](bool owning) {
        tellEveryEvent<ZyrnMakeDirectoryEventListener, MkdEvent>(
            &ZyrnMakeDirectoryEventListener::directoryOnCompleted, &ZyrnMakeDirectoryEventListener::directoryOnRejected,
            &ZyrnMakeDirectoryEventListener::directoryOnError, owning);
    };
    const auto chattr = [](bool owning) {
        tellEveryEvent<ZyrnChangeAttributeEventListener, ChattrEvent>(
            &ZyrnChangeAttributeEventListener::fileOnCompleted, &ZyrnChangeAttributeEventListener::fileOnRejected,
            &ZyrnChangeAttributeEventListener::fileOnError, owning);
    };
    const auto remove = [](bool owning) {
        tellEveryEvent<ZyrnRemoveEventListener, RemoveEvent>(&ZyrnRemoveEventListener::fileOnCompleted,
                                                             &ZyrnRemoveEventListener::fileOnRejected,
                                                             &ZyrnRemoveEventListener::fileOnError, owning);
    };
    const auto renameLink = [](VuriRenameLinkKind kind, bool owning) {
        tellEveryEvent<ZyrnRenameLinkEventListener, RenameLinkEvent>(
            &ZyrnRenameLinkEventListener::fileOnCompleted, &ZyrnRenameLinkEventListener::fileOnRejected,
            &ZyrnRenameLinkEventListener::fileOnError, kind, owning);
    };
    const auto rop = [](bool initiator) {
        ZyrnRemoteOperationEventListener listener(initiator, nullptr, false);
        listener.onBegin();
        listener.onFailed(0xA003);
    };
    // The lines of an operation whose items are files (word "file") or
    // directories ("dir"), with the completed item's line as given.
    const auto items = [](const char* word, const std::string& completed) {
        const std::string w = word;
        return std::vector<std::string>{"on_begin ...", "on_failed A003 ...", completed,
                                        w + "_on_rejected 7, d/a\\#012b, reason=A001 ...",
                                        w + "_on_error 7, d/a\\#012b, reason=A00A ..."};
    };
    const std::string dirCompleted = "dir_on_completed 7, d/a\\#012b ...";
    const std::string fileCompleted = "file_on_completed 7, d/a\\#012b ...";
    struct Row {
        const char* name;
        std::function<void()> tell;
        const char* tag;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"mkd initiator", [&] { mkd(true); }, "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryEventListenerImpl",
         items("dir", dirCompleted)},
        {"mkd responder", [&] { mkd(false); }, "_zyr::driver::mkd::responder::ZyrdrMakeDirectoryEventListenerImpl",
         items("dir", dirCompleted)},
        {"chattr initiator", [&] { chattr(true); },
         "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeEventListenerImpl", items("file", fileCompleted)},
        {"chattr responder", [&] { chattr(false); },
         "_zyr::driver::chattr::responder::ZyrdrChangeAttributeEventListenerImpl", items("file", fileCompleted)},
        {"remove initiator", [&] { remove(true); }, "_zyr::driver::remove::initiator::ZyrdriEventListenerImpl",
         items("file", fileCompleted)},
        // The requesting side's failure is in decimal, its completed entry
        // tells whether it was deleted.
        {"remove responder",
         [&] { remove(false); },
         "_zyr::driver::remove::responder::ZyrdrrEventListenerImpl",
         {"on_begin ...", "on_failed 40963 ...", "file_on_completed 7, d/a\\#012b, deleted=0.",
          "file_on_rejected 7, d/a\\#012b, reason=A001 ...", "file_on_error 7, d/a\\#012b, reason=A00A ..."}},
        {"rename initiator", [&] { renameLink(VuriRenameLinkKind::RENAME, true); },
         "_zyr::driver::rename::initiator::ZyrdiRenameEventListenerImpl", items("file", fileCompleted)},
        {"rename responder", [&] { renameLink(VuriRenameLinkKind::RENAME, false); },
         "_zyr::driver::rename::responder::ZyrdrRenameEventListenerImpl",
         items("file", "file_on_completed 7, d/a\\#012b, renamed=0 ...")},
        {"link initiator", [&] { renameLink(VuriRenameLinkKind::LINK, true); },
         "_zyr::driver::link::initiator::ZyrdiLinkEventListenerImpl", items("file", fileCompleted)},
        {"link responder", [&] { renameLink(VuriRenameLinkKind::LINK, false); },
         "_zyr::driver::link::responder::ZyrdrLinkEventListenerImpl",
         items("file", "file_on_completed 7, d/a\\#012b, created=0 ...")},
        {"rop initiator",
         [&] { rop(true); },
         "_zyr::driver::rop::initiator::ZyrdiRemoteOperationEventListenerImpl",
         {"on_begin ...", "on_failed A003 ..."}},
        {"rop responder",
         [&] { rop(false); },
         "_zyr::driver::rop::responder::ZyrdrRemoteOperationEventListenerImpl",
         {"on_begin ...", "on_failed A003 ..."}},
    };
    for (const Row& row : rows) {
        SetUp();
        row.tell();
        std::vector<Line> lines;
        for (const std::string& text : row.texts) lines.push_back({row.tag, text});
        expectLines(row.name, lines);
        EXPECT_EQ(recorded().size(), row.texts.size()) << row.name << "\n" << all();
    }
}

// A run of each operation over the loop-back, of one item that completes:
// both sides' managers tell their modules' ends with their side under the
// tags of the operation's own classes, and both sides' defaults tell the
// item's and the operation's end.
TEST_F(DebugEventListenerLog, BothSidesOfARunLogTheirModulesItemsAndEnd) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    struct Row {
        const char* name;
        std::function<uint16_t()> run;
        std::vector<Line> lines;
        // DEBUG lines that hold this text; the rest of the line (where an
        // exception was thrown, an address) varies.
        std::vector<Line> holding = {};
        uint16_t result = 0;
    };
    const auto mkd = [&](const char* path) {
        _zyr::node::ZyrnInitiatorMakeDirectoryProperties options;
        zyroperationtest::offerDefaults(options);
        options.addPath(path);
        return zyrmkdtest::runOverLoopback(options, root, nullptr);
    };
    const auto chattr = [&](const char* path) {
        _zyr::node::ZyrnInitiatorChangeAttributeProperties options;
        zyroperationtest::offerDefaults(options);
        options.setUsingModeSubstitute(true);
        options.setModesSubstitute(0600);
        options.addPath(path);
        return zyrchattrtest::runOverLoopback(options, root, nullptr);
    };
    const Row rows[] = {
        {"mkd",
         [&] { return mkd("made"); },
         {{"_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryManager", "on_module_finished initiator mod_num=1"},
          {"sefo::io::SefoFile", "mkdir " + root + "/made ..."},
          {"_zyr::driver::mkd::responder::ZyrdrMakeDirectoryManager", "on_module_finished responder mod_num=1"},
          {"_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryEventListenerImpl", "dir_on_completed 1, made ..."},
          {"_zyr::driver::mkd::responder::ZyrdrMakeDirectoryEventListenerImpl", "dir_on_completed 1, made ..."},
          {"_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryEventListenerImpl", "on_completed ..."},
          {"_zyr::driver::mkd::responder::ZyrdrMakeDirectoryEventListenerImpl", "on_completed ..."}}},
        // A name from the peer is logged escaped: a line break in it starts
        // no line of its own.
        {"mkd of a name with a line break",
         [&] { return mkd("one\nINFO forged"); },
         {{"sefo::io::SefoFile", "mkdir " + root + "/one\\#012INFO forged ..."}}},
        // A directory whose parent is missing: the file layer's failure.
        {"mkd without its parent",
         [&] { return mkd("no/such"); },
         {{"sefo::io::SefoFile",
           "An error occurred in making a directory. (" + root + "/no/such, error=2, No such file or directory).", 3}},
         {},
         0x2C05},
        {"chattr",
         [&] { return chattr("a.txt"); },
         {{"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeManager", "on_module_finished initiator mod_num=1"},
          {"_zyr::driver::chattr::responder::ZyrdrChangeAttributeManager", "on_module_finished responder mod_num=1"},
          {"_zyr::driver::chattr::VuriChangeAttributeProperties", "setup opts 0, 0, 0, 0, 0, 0"},
          {"_zyr::driver::chattr::VuriChangeAttributeProperties", "setup mode_modifiers 1, 1"},
          {"_zyr::driver::chattr::VuriChangeAttributeProperties", "setup owner_props 0, 0, 0, 0, 0, 0, , "},
          {"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier", "modify_attr ... " + root + "/a.txt"},
          {"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier", "perform_modification " + root + "/a.txt"},
          {"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier", "perform_modification done."},
          {"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier", "modify_attr done (1)."},
          {"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeEventListenerImpl", "file_on_completed 1, a.txt ..."},
          {"_zyr::driver::chattr::responder::ZyrdrChangeAttributeEventListenerImpl", "file_on_completed 1, a.txt ..."},
          {"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeEventListenerImpl", "on_completed ..."},
          {"_zyr::driver::chattr::responder::ZyrdrChangeAttributeEventListenerImpl", "on_completed ..."}}},
        // A file that cannot be changed: its failure is the modifier's one
        // line of the exception.
        {"chattr of a missing file",
         [&] { return chattr("missing.txt"); },
         {{"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier",
           "modify_attr ... " + root + "/missing.txt"}},
         {{"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier",
           "A file could not be changed (" + root + "/missing.txt, errno=2)."}},
         0xA00F},
        {"rename",
         [&] {
             _zyr::node::ZyrnInitiatorRenameProperties options;
             zyrrenamelinktest::offerDefaults(options);
             options.addSource("b.txt");
             options.setDestination("c.txt");
             return zyrrenamelinktest::runOverLoopback(VuriRenameLinkKind::RENAME, options, root);
         },
         {{"_zyr::driver::rename::initiator::ZyrdiRenameManager", "on_module_finished initiator mod_num=1"},
          {"_zyr::driver::rename::responder::ZyrdrRenameManager", "on_module_finished responder mod_num=1"},
          {"_zyr::driver::rename::initiator::ZyrdiRenameManager", "load_dest " + root + "/c.txt"},
          {"_zyr::driver::rename::initiator::ZyrdiRenameRenameInvoker",
           "rename_file_to_file " + root + "/b.txt => " + root + "/c.txt ..."},
          {"_zyr::driver::rename::initiator::ZyrdiRenameFileFinder", "run ..."},
          {"_zyr::driver::rename::initiator::ZyrdiRenameFileRequester", "run ..."},
          {"_zyr::driver::rename::initiator::ZyrdiRenameRenameInvoker", "run ..."},
          {"_zyr::driver::rename::responder::ZyrdrRenameFileResponder", "run ..."},
          {"_zyr::driver::rename::responder::ZyrdrRenameFileMonitor", "run ..."},
          {"_zyr::driver::rename::VuriRenameInitiator", "notify_req_module_finished initiator mod_num=1"},
          {"_zyr::driver::rename::VuriRenameResponder", "notify_req_module_finished responder mod_num=2"},
          {"_zyr::driver::rename::initiator::ZyrdiRenameEventListenerImpl", "file_on_completed 1, b.txt ..."},
          {"_zyr::driver::rename::responder::ZyrdrRenameEventListenerImpl",
           "file_on_completed 1, b.txt, renamed=1 ..."},
          {"_zyr::driver::rename::initiator::ZyrdiRenameEventListenerImpl", "on_completed ..."},
          {"_zyr::driver::rename::responder::ZyrdrRenameEventListenerImpl", "on_completed ..."}}},
        {"link",
         [&] {
             _zyr::node::ZyrnInitiatorLinkProperties options;
             zyrrenamelinktest::offerDefaults(options);
             options.addSource("a.txt");
             options.setDestination("l.txt");
             return zyrrenamelinktest::runOverLoopback(VuriRenameLinkKind::LINK, options, root);
         },
         {{"_zyr::driver::link::initiator::ZyrdiLinkManager", "on_module_finished initiator mod_num=1"},
          {"_zyr::driver::link::responder::ZyrdrLinkManager", "on_module_finished responder mod_num=1"},
          {"_zyr::driver::link::initiator::ZyrdiLinkManager", "load_dst " + root + "/l.txt"},
          {"_zyr::driver::link::initiator::ZyrdiLinkLinkCreator",
           "create_link_to_file (" + root + "/a.txt => " + root + "/l.txt) ..."},
          {"_zyr::driver::link::initiator::ZyrdiLinkFileFinder", "run ..."},
          {"_zyr::driver::link::initiator::ZyrdiLinkFileRequester", "run ..."},
          {"_zyr::driver::link::initiator::ZyrdiLinkLinkCreator", "run ..."},
          {"_zyr::driver::link::responder::ZyrdrLinkFileResponder", "run ..."},
          {"_zyr::driver::link::responder::ZyrdrLinkFileMonitor", "run ..."},
          {"_zyr::driver::link::VuriLinkInitiator", "notify_req_module_finished initiator mod_num=1"},
          {"_zyr::driver::link::VuriLinkResponder", "notify_req_module_finished responder mod_num=2"},
          {"_zyr::driver::link::initiator::ZyrdiLinkEventListenerImpl", "file_on_completed 1, a.txt ..."},
          {"_zyr::driver::link::responder::ZyrdrLinkEventListenerImpl", "file_on_completed 1, a.txt, created=1 ..."},
          {"_zyr::driver::link::initiator::ZyrdiLinkEventListenerImpl", "on_completed ..."},
          {"_zyr::driver::link::responder::ZyrdrLinkEventListenerImpl", "on_completed ..."}}},
        {"remove",
         [&] {
             _zyr::node::ZyrnInitiatorRemoveProperties options;
             zyroperationtest::offerDefaults(options);
             options.addPath("a.txt");
             return zyrremovetest::runOverLoopback(options, root, nullptr);
         },
         {{"_zyr::driver::remove::initiator::ZyrdriManager", "on_module_finished initiator mod_num=1"},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder", "setup_make_entry target " + root + "/a.txt"},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder", "construct find_at " + root + "/a.txt"},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder",
           "perform_file file found_at " + root + "/a.txt (a.txt, r=a.txt)"},
          {"_zyr::driver::remove::responder::ZyrdrrManager", "on_module_finished responder mod_num=1"},
          {"_zyr::driver::remove::initiator::ZyrdriEventListenerImpl", "file_on_completed 1, a.txt ..."},
          {"_zyr::driver::remove::responder::ZyrdrrEventListenerImpl", "file_on_completed 1, a.txt, deleted=1."},
          {"_zyr::driver::remove::initiator::ZyrdriEventListenerImpl", "on_completed ..."},
          {"_zyr::driver::remove::responder::ZyrdrrEventListenerImpl", "on_completed ..."}}},
        // A walk: each directory entered, each entry found and each
        // directory left.
        {"remove of a tree",
         [&] {
             _zyr::node::ZyrnInitiatorRemoveProperties options;
             zyroperationtest::offerDefaults(options);
             options.setRecursive(true);
             options.addPath("t");
             return zyrremovetest::runOverLoopback(options, root, nullptr);
         },
         {{"_zyr::driver::remove::initiator::ZyrdriFileFinder", "construct find_at " + root + "/t"},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder",
           "perform_file file found_at " + root + "/t/f (f, r=./f)"},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder",
           "perform_child_dir dir found_at " + root + "/t/e (./e)"},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder", "construct find_at " + root + "/t/e (./e/)"},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder",
           "perform_empty_dir empty_dir found_at " + root + "/t/e (./, r=./e/)"}},
         {{"_zyr::driver::remove::initiator::ZyrdriFileFinder", "perform new_ctx created (stack=0, ctx="},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder", "perform new_child_ctx created (stack=1, ctx="},
          {"_zyr::driver::remove::initiator::ZyrdriFileFinder", "Context finished (stack=0, ctx="}}},
    };
    ASSERT_EQ(std::system(("echo a > '" + root + "/a.txt' && echo b > '" + root + "/b.txt' && mkdir -p '" + root +
                           "/t/e' && echo f > '" + root + "/t/f'")
                              .c_str()),
              0);
    for (const Row& row : rows) {
        SetUp();
        EXPECT_EQ(row.run(), row.result) << row.name;
        expectLines(row.name, row.lines);
        for (const Line& line : row.holding) {
            bool found = false;
            for (const auto& l : recorded())
                found = found || (l.slot == 2 && l.tag == line.tag && l.text.find(line.text) != std::string::npos);
            EXPECT_TRUE(found) << row.name << ": " << line.tag << " " << line.text << "\n" << all();
        }
        // The owning side's manager writes its items' ends only as the
        // listener's and the output's lines.
        EXPECT_FALSE(logged(" state 7F reason ")) << row.name << "\n" << all();
    }
}

// Each item's steps, as both sides of a run of each operation over the
// loop-back log them: every step the side takes, under its default's tag,
// in the order the item passes them, and before the item's end.
TEST_F(DebugEventListenerLog, EachSideOfARunLogsTheStepsOfItsItemsInOrder) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string root = dir.path();
    ASSERT_EQ(
        std::system(
            ("echo a > '" + root + "/a.txt' && echo b > '" + root + "/b.txt' && mkdir '" + root + "/there'").c_str()),
        0);
    const auto mkd = [&](const char* path) {
        _zyr::node::ZyrnInitiatorMakeDirectoryProperties options;
        zyroperationtest::offerDefaults(options);
        options.addPath(path);
        return zyrmkdtest::runOverLoopback(options, root, nullptr);
    };
    const auto renameLink = [&](VuriRenameLinkKind kind, const char* source, const char* destination) {
        if (kind == VuriRenameLinkKind::RENAME) {
            _zyr::node::ZyrnInitiatorRenameProperties options;
            zyrrenamelinktest::offerDefaults(options);
            options.addSource(source);
            options.setDestination(destination);
            return zyrrenamelinktest::runOverLoopback(kind, options, root);
        }
        _zyr::node::ZyrnInitiatorLinkProperties options;
        zyrrenamelinktest::offerDefaults(options);
        options.addSource(source);
        options.setDestination(destination);
        return zyrrenamelinktest::runOverLoopback(kind, options, root);
    };
    struct Side {
        std::string tag;
        std::vector<std::string> steps;
    };
    struct Row {
        const char* name;
        std::function<uint16_t()> run;
        Side owning;
        Side requesting;
        uint16_t result = 0;
    };
    const Row rows[] = {
        {"mkd",
         [&] { return mkd("made"); },
         {"_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryEventListenerImpl",
          {"dir_on_accepted 1, made ...", "dir_on_creating 1, made ...",
           "dir_on_created 1, created=1, parentCreated=0, made ...", "dir_on_notifying 1, made ...",
           "dir_on_completed 1, made ..."}},
         {"_zyr::driver::mkd::responder::ZyrdrMakeDirectoryEventListenerImpl",
          {"dir_on_accepted 1, made ...", "dir_on_notifying 1, made ...", "dir_on_completed 1, made ..."}}},
        // A directory that was there already is created=0 and still told.
        {"mkd of an existing directory",
         [&] { return mkd("there"); },
         {"_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryEventListenerImpl",
          {"dir_on_accepted 1, there ...", "dir_on_creating 1, there ...",
           "dir_on_created 1, created=0, parentCreated=0, there ...", "dir_on_notifying 1, there ...",
           "dir_on_completed 1, there ..."}},
         {"_zyr::driver::mkd::responder::ZyrdrMakeDirectoryEventListenerImpl",
          {"dir_on_accepted 1, there ...", "dir_on_notifying 1, there ...", "dir_on_completed 1, there ..."}},
         0xA002},
        {"chattr",
         [&] {
             _zyr::node::ZyrnInitiatorChangeAttributeProperties options;
             zyroperationtest::offerDefaults(options);
             options.setUsingModeSubstitute(true);
             options.setModesSubstitute(0600);
             options.addPath("a.txt");
             return zyrchattrtest::runOverLoopback(options, root, nullptr);
         },
         {"_zyr::driver::chattr::initiator::ZyrdiChangeAttributeEventListenerImpl",
          {"file_on_accepted 1, a.txt ...", "file_on_modifying 1, a.txt ...", "file_on_modified 1, a.txt ...",
           "file_on_notifying 1, a.txt ...", "file_on_completed 1, a.txt ..."}},
         {"_zyr::driver::chattr::responder::ZyrdrChangeAttributeEventListenerImpl",
          {"file_on_accepted 1, a.txt ...", "file_on_notifying 1, a.txt ...", "file_on_completed 1, a.txt ..."}}},
        {"remove",
         [&] {
             _zyr::node::ZyrnInitiatorRemoveProperties options;
             zyroperationtest::offerDefaults(options);
             options.addPath("a.txt");
             return zyrremovetest::runOverLoopback(options, root, nullptr);
         },
         {"_zyr::driver::remove::initiator::ZyrdriEventListenerImpl",
          {"file_on_waiting 1, a.txt ...", "file_on_confirming 1, a.txt ...", "file_on_accepted 1, a.txt ...",
           "file_on_deleting 1, a.txt ...", "file_on_deleted 1, deleted=1, parentDeleted=0, a.txt ...",
           "file_on_notifying 1, a.txt ...", "file_on_completed 1, a.txt ..."}},
         {"_zyr::driver::remove::responder::ZyrdrrEventListenerImpl",
          {"file_on_confirming 1, a.txt ...", "file_on_accepted 1, a.txt ...", "file_on_notifying 1, a.txt ...",
           "file_on_completed 1, a.txt, deleted=1."}}},
        {"rename",
         [&] { return renameLink(VuriRenameLinkKind::RENAME, "b.txt", "c.txt"); },
         {"_zyr::driver::rename::initiator::ZyrdiRenameEventListenerImpl",
          {"file_on_waiting 1, b.txt ...", "file_on_confirming 1, b.txt ...", "file_on_accepted 1, b.txt ...",
           "file_on_renaming 1, b.txt ...", "file_on_renamed 1, renamed=1, b.txt ...", "file_on_notifying 1, b.txt ...",
           "file_on_completed 1, b.txt ..."}},
         {"_zyr::driver::rename::responder::ZyrdrRenameEventListenerImpl",
          {"file_on_confirming 1, b.txt ...", "file_on_accepted 1, b.txt ...", "file_on_notifying 1, b.txt ...",
           "file_on_completed 1, b.txt, renamed=1 ..."}}},
        {"link",
         [&] { return renameLink(VuriRenameLinkKind::LINK, "c.txt", "l.txt"); },
         {"_zyr::driver::link::initiator::ZyrdiLinkEventListenerImpl",
          {"file_on_waiting 1, c.txt ...", "file_on_confirming 1, c.txt ...", "file_on_accepted 1, c.txt ...",
           "file_on_creating 1, c.txt ...", "file_on_created 1, created=1, c.txt ...", "file_on_notifying 1, c.txt ...",
           "file_on_completed 1, c.txt ..."}},
         {"_zyr::driver::link::responder::ZyrdrLinkEventListenerImpl",
          {"file_on_confirming 1, c.txt ...", "file_on_accepted 1, c.txt ...", "file_on_notifying 1, c.txt ...",
           "file_on_completed 1, c.txt, created=1 ..."}}},
    };
    for (const Row& row : rows) {
        SetUp();
        EXPECT_EQ(row.run(), row.result) << row.name;
        for (const Side* side : {&row.owning, &row.requesting}) {
            // The side's item lines, as they came.
            std::vector<std::string> told;
            for (const auto& l : recorded())
                if (l.slot == 2 && l.tag == side->tag && l.text.rfind("on_", 0) != 0) told.push_back(l.text);
            EXPECT_EQ(told, side->steps) << row.name << ": " << side->tag << "\n" << all();
        }
    }
}

// The steps' events are made only for a listener that reads them: the
// default while its lines would be written, or the caller's.
TEST_F(DebugEventListenerLog, AStepIsToldOnlyToAListenerThatFollowsIt) {
    using _zyr::node::ZyrnMakeDirectoryEventListener;
    struct Caller : _zyr::driver::mkd::VuriMakeDirectoryEventListener {
        bool follows = true;
        bool followsSteps() const override { return follows; }
    } caller;
    struct Row {
        const char* name;
        int level;
        _zyr::driver::mkd::VuriMakeDirectoryEventListener* outer;
        bool callerFollows;
        bool follows;
    };
    const Row rows[] = {
        {"the default at DEBUG", 2, nullptr, true, true},
        {"the default at INFO", 3, nullptr, true, false},
        {"a caller's that follows, at INFO", 3, &caller, true, true},
        {"a caller's that does not, at INFO", 3, &caller, false, false},
    };
    for (const Row& row : rows) {
        SEFOLogSetLevel(row.level);
        caller.follows = row.callerFollows;
        EXPECT_EQ(ZyrnMakeDirectoryEventListener(false, row.outer, false).followsSteps(), row.follows) << row.name;
    }
    // An exclusive caller's listener alone decides.
    SEFOLogSetLevel(2);
    caller.follows = false;
    EXPECT_FALSE(ZyrnMakeDirectoryEventListener(false, &caller, true).followsSteps());
}

}  // namespace vuri_debug_event_listener_test
