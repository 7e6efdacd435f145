// What the transfer handler writes into its REQUEST and RESPONSE: operation
// indication and modes under the version gates, destination, sources and
// their hand-over when the source body is full, and the transfer options
// element, decoded by the independent Python codec (testsupport/zyrwire).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/session/tests/TransferSessionHub.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::driver::transfer::ZyrdtFailActionMode;
using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

namespace vuri_transfer_opening_messages_test {

using Handler = VuriTransferSessionOperationHandler;
using Options = ZyrnInitiatorTransferProperties;

// Version bytes as set on the session, in rising order. The version gate test runs through all
// five, and a Rig takes V1_4 unless told otherwise.
constexpr uint8_t V1_0 = 0x08;
constexpr uint8_t V1_1 = 0x09;
constexpr uint8_t V1_2 = 0x0A;
constexpr uint8_t V1_3 = 0x0B;
constexpr uint8_t V1_4 = 0x0C;

using Hub = transfertest::TransferSessionHub;

// One requesting or accepting handler over a session whose version is v.
struct Rig {
    // Negotiated and peer version are kept equal, so a test does not depend on which of the two a
    // gate consults.
    explicit Rig(uint8_t v = V1_4) {
        session.setNegotiatedProtocolVersion(v);
        session.setPeerProtocolVersion(v);
    }
    _zyr::proto::ZyrpSessionProperties session;
    Hub hub;
    Options options;
    _zyr::driver::VuriStringConverter converter;
    // Declared last and so destroyed first: the handler is given pointers to the session, hub and
    // converter above and must not outlive them. It is kept after the message is built so that
    // tests can ask it about sources and destination.
    std::unique_ptr<Handler> handler;

    // The direction follows from which end is named as the peer: a destination host makes an
    // upload, a source host a download. A test calls one of the two before it builds a REQUEST.
    void upload() { options.setDstHost("peer"); }
    void download() { options.setSrcHost("peer"); }
    // Options have to be complete before this call, since the handler is created from them and
    // fills the message at once. The 7 is the operation's sequence, which comes back as the last
    // number of the decoded indication, as in "20:1/1/7". A refused option surfaces here as an
    // exception.
    std::unique_ptr<ZyrpRequestMessage> request() {
        handler.reset(Handler::createInstanceOverSession(7, &session, &hub, &converter, options, nullptr, nullptr));
        std::unique_ptr<ZyrpRequestMessage> m(ZyrpRequestMessage::createInstance(false));
        handler->onNextMessage(m.get(), 2);
        return m;
    }
    // The transfer as a session of its own.
    std::unique_ptr<ZyrpRequestMessage> sessionRequest() {
        handler.reset(Handler::createInstanceAsSession(false, &session, options, nullptr, nullptr));
        // In this form the hub and the converter are not creation arguments, so both are set
        // before onNextMessage() writes the message.
        handler->setSessionHandler(&hub);
        handler->setStringConverter(&converter);
        std::unique_ptr<ZyrpRequestMessage> m(ZyrpRequestMessage::createInstance(false));
        handler->onNextMessage(m.get(), 2);
        return m;
    }
    // The accepting side is built from responder properties, so the options of the Rig play no
    // part in it.
    std::unique_ptr<ZyrpResponseMessage> response() {
        _zyr::node::ZyrnResponderProperties responder;
        handler.reset(Handler::createInstanceOverSession(7, &session, &hub, &converter, responder));
        std::unique_ptr<ZyrpResponseMessage> m(ZyrpResponseMessage::createInstance(false));
        handler->onNextMessage(m.get(), 2);
        return m;
    }
};

// The path is taken by pointer and length, so it does not rely on a terminating zero in the
// message.
std::string pathOf(const ZyrpRequestMessage& m, uint16_t i) {
    return std::string(reinterpret_cast<const char*>(m.getSourcePathPtr(i)), m.getSourcePathLength(i));
}

// The codec's reading of each message given as hex: per body its code and
// fields after the message's flags ("F:"), the transfer options element as "23:name=value ..." with every
// non-zero word and every value present, sorted by name.
const char* const DECODE = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages
def flat(prefix, v):
    if isinstance(v, dict):
        out = []
        for k in sorted(v): out += flat(prefix + k + '.', v[k])
        return out
    if isinstance(v, list): return [] if not any(v) else ['%s=%s' % (prefix[:-1], v)]
    if v in (0, ''): return []
    return ['%s=%s' % (prefix[:-1], '%x' % v if isinstance(v, int) else v)]
for line in sys.stdin.read().split():
    d = zyrwire.decode(bytes.fromhex(line))
    m = messages.decode(d['type'], bytes.fromhex(d['payload']))
    out = ['F:%x' % m['flags']]
    for b in m['bodies']:
        if b['code'] == 23: out.append('23:' + ' '.join(flat('', b['transfer'])))
        elif b['code'] == 20: out.append('20:%x/%d/%d' % (b['flags'], b['type'], b['sequence']))
        elif b['code'] == 65: out.append('65:%d/%d/%d' % (b['copy'], b['overwrite'], b['fault_action']))
        elif b['code'] == 22: out.append('22:%x' % b['flag_options'])
        elif b['code'] == 5: out.append('5:' + b['path'])
        elif b['code'] == 6: out.append('6:%x/%s' % (b['flags'], ','.join(p['path'] for p in b['paths'])))
        elif b['code'] == 126: out.append('126:%x' % b['reason'])
        else: out.append(str(b['code']))
    print('|'.join(out))
)";

// Each message is serialized and passed to one Python run as a line of hex; the script prints one
// line per message in the same order, so result i belongs to messages[i]. Every call starts a
// process, which is why several messages can share one.
template <class M>
std::vector<std::string> decoded(const std::vector<M*>& messages) {
    std::string input;
    for (M* m : messages) {
        const auto bytes = zyrptest::sent(*m);
        input += zyrtest::toHex(std::string(bytes.begin(), bytes.end())) + "\n";
    }
    const auto r =
        zyrtest::runCommand({"python3", "-c", DECODE, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"}, input);
    // A fatal assertion cannot be used in a function that returns a value, so a failed run is
    // recorded and carries on with what was printed. If that is nothing, the at(0) of the callers
    // throws.
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string hex(const std::string& s) {
    return zyrtest::toHex(s);
}

// The body of the given code in a decoded line, empty without one.
std::string bodyOf(const std::string& line, const std::string& code) {
    std::istringstream in(line);
    for (std::string b; std::getline(in, b, '|');) {
        if (b.rfind(code + ":", 0) == 0 || b == code) return b;
    }
    return "";
}

// Unlike bodyOf() this collects every match in message order, which is needed for code 23, as one
// REQUEST can carry several elements.
std::vector<std::string> bodiesOf(const std::string& line, const std::string& code) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string b; std::getline(in, b, '|');) {
        if (b.rfind(code + ":", 0) == 0) out.push_back(b);
    }
    return out;
}

// Log capture comes from the base class, whose containing() finds the logged lines a test expects.
// Without python3 the tests are skipped, including those that never decode a message.
class TransferOpeningMessages : public transfertest::TransferLogCapture {
protected:
    void SetUp() override {
        // The base setup runs before the skip, so the capture is in place whether or not the test
        // body runs.
        TransferLogCapture::SetUp();
        if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    }
};

TEST_F(TransferOpeningMessages, AnUploadRequestCarriesIndicationModesAndDestinationButKeepsItsSources) {
    Rig rig;
    rig.upload();
    rig.options.setDestination("/dst/");
    for (const char* s : {"a", "b/c", "d"}) rig.options.addSource(s);
    auto request = rig.request();
    const auto line = decoded<ZyrpRequestMessage>({request.get()}).at(0);
    // The first field is 1 for an upload; the download test below expects 0 in the same place.
    EXPECT_EQ(bodyOf(line, "20"), "20:1/1/7");
    EXPECT_EQ(bodyOf(line, "65"), "65:0/0/0");
    EXPECT_EQ(bodyOf(line, "5"), "5:" + hex("/dst/"));
    // An upload does not name its sources to the peer. They stay with the handler, which is asked
    // for them below.
    EXPECT_EQ(bodyOf(line, "6"), "");
    EXPECT_EQ(bodyOf(line, "23"), "");
    // All three were taken over from the options and nothing more is to come, hence the finished
    // supply.
    EXPECT_EQ(rig.handler->getNumberOfSources(), 3);
    EXPECT_EQ(rig.handler->getSource(1), "b/c");
    EXPECT_TRUE(rig.handler->isSourceSupplyFinished());
    EXPECT_EQ(rig.handler->getDestination(), "/dst/");
}

TEST_F(TransferOpeningMessages, ADownloadRequestNamesItsSourcesAndMarksTheSupplyFinished) {
    Rig rig;
    rig.download();
    rig.options.setDestination("/local");
    for (const char* s : {"x", "y"}) rig.options.addSource(s);
    auto request = rig.request();
    const auto line = decoded<ZyrpRequestMessage>({request.get()}).at(0);
    EXPECT_EQ(bodyOf(line, "20"), "20:0/1/7");
    // The 81 includes the 80 bit that marks the source list as complete. Both names fit, so the
    // mark goes out with the first REQUEST.
    EXPECT_EQ(bodyOf(line, "6"), "6:81/" + hex("x") + "," + hex("y"));
    EXPECT_EQ(bodyOf(line, "5"), "") << "the accepting side sends the files and needs no destination";
    EXPECT_TRUE(rig.handler->isSourceSupplyFinished());
}

// As a session of its own the REQUEST carries who sends and the modes only
// when the session's negotiation waits for it (HELLO carried them else), and
// never an operation indication.
TEST_F(TransferOpeningMessages, AsASessionTheRequestCarriesTheModesOnlyUnderApplicationIsolation) {
    for (const bool isolation : {true, false}) {
        SCOPED_TRACE(isolation ? "isolation" : "no isolation");
        Rig rig;
        rig.upload();
        // The hub stands for the session here, so its answer has to be set before sessionRequest()
        // lets the handler ask for it.
        rig.hub.isolation = isolation;
        rig.options.setDestination("/dst");
        rig.options.addSource("a");
        auto request = rig.sessionRequest();
        const auto line = decoded<ZyrpRequestMessage>({request.get()}).at(0);
        // The sender is told by the message flags in this form, 1 for this upload, and it falls
        // away together with the modes when there is no isolation.
        EXPECT_EQ(bodyOf(line, "F"), isolation ? "F:1" : "F:0");
        EXPECT_EQ(bodyOf(line, "65").empty(), !isolation);
        EXPECT_EQ(bodyOf(line, "20"), "");
        EXPECT_EQ(bodyOf(line, "5"), "5:" + hex("/dst"));
    }
}

TEST_F(TransferOpeningMessages, SourcesBeyondAFullSourceBodyAreHandedOverLater) {
    Rig rig;
    rig.download();
    rig.options.setDestination("/local");
    const std::string longPath(4000, 'p');
    std::vector<std::string> sources;
    // Forty names of about 4000 characters come to some 160000 bytes, so the source body fills up
    // partway through the list.
    for (int i = 0; i < 40; ++i) sources.push_back(std::to_string(i) + longPath);
    for (const auto& s : sources) rig.options.addSource(s);
    auto request = rig.request();
    // How many names fit is read from the message and not fixed by the test; the two assertions
    // only demand that some fit and some do not.
    const uint16_t carried = request->getNumberOfSourcePaths();
    ASSERT_GT(carried, 0);
    ASSERT_LT(carried, sources.size());
    for (uint16_t i = 0; i < carried; ++i) EXPECT_EQ(pathOf(*request, i), sources[i]);
    // The list is incomplete, so neither the message nor the handler may call the supply finished;
    // otherwise the peer would stop after the first part.
    EXPECT_FALSE(request->hasSourceFlags(0x80));
    EXPECT_FALSE(rig.handler->isSourceSupplyFinished());
    EXPECT_FALSE(containing("A size of source paths might be over limitation each message.").empty());
    // The supplier hands over the rest, the one that did not fit first.
    std::vector<std::string> rest;
    while (rig.handler->hasNextSupplyingSource()) rest.push_back(rig.handler->getNextSuppliyingSource());
    // The rest has to start exactly at index carried. If ten names travelled, indexes 0 to 9, the
    // first one handed over is sources[10]: the name that was tried and did not fit is neither
    // lost nor sent twice.
    EXPECT_EQ(rest, std::vector<std::string>(sources.begin() + carried, sources.end()));
}

// A download's list read here: the names after the one that did not fit
// follow it, in list order.
TEST_F(TransferOpeningMessages, ListedSourcesBeyondAFullSourceBodyAreHandedOverInListOrder) {
    zyrtest::TempDir dir;
    const std::string longPath(4000, 'p');
    std::vector<std::string> listed;
    std::string list;
    for (int i = 0; i < 40; ++i) {
        // The number in front makes each name distinct, so the comparison at the end checks the
        // order as well as the content.
        listed.push_back(std::to_string(i) + longPath);
        list += listed.back() + "\n";
    }
    Rig rig;
    rig.download();
    rig.options.setDestination("/local");
    // With a files-from list this is the base directory, not a name to send, so it appears in
    // neither the carried names nor the rest.
    rig.options.addSource("/base");
    rig.options.setSyncEx(true);
    rig.options.setSyncExFilesFrom(dir.write("list", list));
    auto request = rig.request();
    const uint16_t carried = request->getNumberOfSourcePaths();
    ASSERT_GT(carried, 0);
    ASSERT_LT(carried, listed.size());
    EXPECT_FALSE(rig.handler->isSourceSupplyFinished());
    std::vector<std::string> rest;
    while (rig.handler->hasNextSupplyingSource()) rest.push_back(rig.handler->getNextSuppliyingSource());
    // Names already read from the list but not sent must come before those still unread, or the
    // order would break at the point where the body was full.
    EXPECT_EQ(rest, std::vector<std::string>(listed.begin() + carried, listed.end()));
}

TEST_F(TransferOpeningMessages, MoreSourcesThanTheSixteenBitCountAreRefusedNotTruncated) {
    Rig rig;
    rig.upload();
    rig.options.setDestination("/dst");
    // One more than a 16-bit count can hold: 65536 would wrap to 0 and the transfer would seem to
    // have no sources.
    for (int i = 0; i < 65536; ++i) rig.options.addSource("f" + std::to_string(i));
    EXPECT_THROW(rig.request(), sefo::_rt::SefoIllegalStateException);

    Rig fits;
    fits.upload();
    fits.options.setDestination("/dst");
    // The largest count that fits. The last valid index is 65534, which is checked to show that
    // the end of the list is kept too.
    for (int i = 0; i < 65535; ++i) fits.options.addSource("f" + std::to_string(i));
    fits.request();
    EXPECT_EQ(fits.handler->getNumberOfSources(), 65535);
    EXPECT_EQ(fits.handler->getSource(65534), "f65534");
}

TEST_F(TransferOpeningMessages, AnEmptySourceIsRefused) {
    Rig rig;
    rig.download();
    rig.options.setDestination("/local");
    rig.options.addSource("a");
    // The valid name in front does not help: one empty source makes the whole REQUEST fail instead
    // of being passed over.
    rig.options.addSource("");
    EXPECT_THROW(rig.request(), sefo::_rt::SefoIllegalStateException);
}

TEST_F(TransferOpeningMessages, NothingIsWrittenBeforeTheSessionCanCarryOperations) {
    Rig rig;
    rig.upload();
    // The hub now answers that operations cannot be exchanged yet. This is no error: the message
    // comes back without indication or destination.
    rig.hub.exchange = false;
    rig.options.setDestination("/dst");
    rig.options.addSource("a");
    auto request = rig.request();
    EXPECT_FALSE(request->hasOperationIndicator());
    EXPECT_FALSE(request->hasDestination());
    // The sources are not taken over either, so the handler still shows none although the options
    // name one.
    EXPECT_EQ(rig.handler->getNumberOfSources(), 0);
}

TEST_F(TransferOpeningMessages, VersionGatesOfTheOperationOptionsTheOptionsElementAndHaltEx) {
    // Each row gives a version and what it allows: operation options from V1_2 on, the options
    // element only at V1_4, and HALT_EX refused only at V1_0.
    const struct {
        uint8_t version;
        bool operationOptions;
        bool element;
        bool haltExRefused;
    } cases[] = {
        {V1_0, false, false, true}, {V1_1, false, false, false}, {V1_2, true, false, false},
        {V1_3, true, false, false}, {V1_4, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << int(c.version));
        Rig rig(c.version);
        rig.upload();
        rig.options.setDestination("/dst");
        rig.options.addSource("a");
        // Sync-Ex gives the handler something to put in an element, so a missing element can be
        // put down to the version.
        rig.options.setSyncEx(true);
        rig.options.setFailActionMode(ZyrdtFailActionMode::HALT_EX);
        // Captured log lines add up over the rows of the table, so the count from before is
        // subtracted from the one after the REQUEST.
        const size_t skipped = containing("Skip exchange of options for Sync-Ex").size();
        auto request = rig.request();
        const auto line = decoded<ZyrpRequestMessage>({request.get()}).at(0);
        EXPECT_EQ(bodyOf(line, "22").empty(), !c.operationOptions);
        EXPECT_EQ(bodyOf(line, "23").empty(), !c.element);
        // Where the version has no element, leaving the options out must be logged, and exactly
        // once.
        EXPECT_EQ(containing("Skip exchange of options for Sync-Ex").size() - skipped, c.element ? 0u : 1u);
        // The reason is printed in hexadecimal. The refusal travels in the REQUEST itself instead
        // of being thrown.
        EXPECT_EQ(bodyOf(line, "126"), c.haltExRefused ? "126:9009" : "");
        // The last field is the fail action, 2 for HALT_EX; it is written even at the version that
        // refuses it.
        EXPECT_EQ(bodyOf(line, "65"), "65:0/0/2") << "the REQUEST is written all the same";
    }
}

// Options and the element the codec reads for them, word by word as the
// tables give them.
TEST_F(TransferOpeningMessages, TheOptionsElementCarriesEachOptionInItsWord) {
    // The expected text is what the script prints: fields sorted by name, numbers in hexadecimal
    // and zero values left out. An option that sets a further bit or word changes the text and
    // fails its row. In these rows the 2 bit of flags appears together with a non-zero
    // extra_option_flags.
    const struct {
        const char* name;
        std::function<void(Options&)> set;
        const char* element;
    } cases[] = {
        {"nothing needs an element", [](Options&) {}, ""},
        {"sync-ex alone", [](Options& o) { o.setSyncEx(true); }, "23:flags=1"},
        {"one file system twice",
         [](Options& o) {
             o.setSyncEx(true);
             o.setSyncExOneFileSystem(2);
         },
         "23:alter_filter_flags=c00 extra_option_flags=c000 flags=3 strategy=100"},
        {"modified, checksum and exclude",
         [](Options& o) {
             o.setSyncEx(true);
             o.setSyncExIncludeModifiedNewer(true);
             o.setSyncExUseChecksum(true);
             o.setSyncExExcludeModifiedOlderAndSizeIdent(true);
             o.setSyncExModifyWindow(3);
         },
         "23:alter_exclude_flags=2 flags=1 modify_window=3 mscf=808c"},
        {"deletion and limits",
         [](Options& o) {
             o.setSyncEx(true);
             o.setSyncExDeleteExtraneousFromDestination(true);
             o.setSyncExDeleteAfter(true);
             o.setSyncExNumberOfMaximumDeletion(5);
             // A limit of 0 could not show as a value of its own, because the script drops zeros.
             o.setBwLimit(0);
         },
         "23:alter_delete_flags=1000 extra_option_flags=8000 flags=3 number_of_maximum_deletion=5 strategy=3006"},
        {"backup with its texts",
         [](Options& o) {
             o.setSyncEx(true);
             o.setSyncExBackup(true);
             // Texts are read back as hexadecimal bytes: "bak" becomes 62616b and "~" becomes 7e.
             o.setSyncExBackupDirectory("bak");
             o.setSyncExBackupSuffix("~");
         },
         "23:backup_directory=62616b backup_suffix=7e flags=1 frwc=e000"},
        {"preservation",
         [](Options& o) {
             // Sync-Ex stays off in this row, yet the preserve options alone are enough to call
             // for an element; its flags are 2, without the 1 that Sync-Ex sets.
             o.setPreservePermissionMode(true);
             o.setPreserveOwner(true);
             o.setPreserveModified(true);
         },
         "23:alter_preserve_flags=880 extra_option_flags=8000 faf=8100 flags=2"},
        {"mode plus and owner number",
         [](Options& o) {
             o.setUsingModePlus(true);
             // The constant is octal: 0644 is 420, printed as 1a4. The owner number 1000 is
             // printed as 3e8 in the same way.
             o.setModsPlus(0644);
             o.setUsingOwnerNumber(true);
             o.setOwnerNumber(1000);
         },
         "23:faf=88 mode_plus=1a4 owner_number=3e8"},
        {"buffer size over a session", [](Options& o) { o.setBufferSize(0x10000); }, "23:buffer_size=10000 flags=8000"},
        {"atomic-like saving exchanged",
         [](Options& o) { o.setAtomicLikeSaving(true, true, ".p", ".s", 4, 5, "t", "q", 1024, true, false, false); },
         "23:als_partial_directory=71 als_prefix=2e70 als_random_prefix_length=4 als_random_suffix_length=5 "
         "als_suffix=2e73 als_temporary_directory=74 als_threshold=400 file_write_flags=c00 frwc=1bf0"},
        {"direct and asynchronous I/O",
         [](Options& o) {
             o.setFileIOExtensionDirect(true);
             // 4096 is printed as 1000, being hexadecimal like the other numbers.
             o.setFileIOExtensionLocalAlignment(4096);
             o.setFileIOExtensionAsyncLinux(true);
             o.setFileIOExtensionAsyncMaxEvents(8);
             // Only the low eight bits arrive: 0x1ff is read back as ff.
             o.setFileIOExtensionPreAllocation(0x1ff);
             o.setFileIOExtensionPreAllocationLength(7);
             o.setFileIOExtensionWorksOnLocal(true);
         },
         "23:file_io_async_max_events=8 file_io_flags=c0088b00 file_io_local_alignment=1000 "
         "file_io_pre_allocation=ff file_io_pre_allocation_length=7 frwc=8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Rig for each row keeps the options of one row out of the next.
        Rig rig;
        rig.upload();
        rig.options.setDestination("/dst");
        rig.options.addSource("a");
        c.set(rig.options);
        auto request = rig.request();
        // The whole element is compared, so an extra word fails as surely as a missing one. For
        // the first row the empty text means that no element was written.
        EXPECT_EQ(bodyOf(decoded<ZyrpRequestMessage>({request.get()}).at(0), "23"), c.element);
    }
}

// An element holds one map, one mode modifier and one filter rule: each
// further one goes into a fresh element, after the first element's words.
TEST_F(TransferOpeningMessages, ListsSpreadOverOneElementPerItem) {
    Rig rig;
    rig.upload();
    rig.options.setDestination("/dst");
    rig.options.addSource("a");
    // Three maps, two modifiers and two rules are chosen so that the lists have different lengths
    // and some elements are shared while others are not.
    rig.options.setUsermap("alice:bob,carol:dave,erin:frank");
    rig.options.setModeModifiers("u+x,g-w");
    rig.options.addSyncExFilter("- *.o");
    rig.options.addSyncExFilter("+ keep");
    rig.options.setPreserveOwner(true);
    auto request = rig.request();
    const auto elements = bodiesOf(decoded<ZyrpRequestMessage>({request.get()}).at(0), "23");
    // Maps close their element each, the second modifier and the first rule
    // find room in the third, the second rule needs a fourth.
    ASSERT_EQ(elements.size(), 4u);
    // Elements are searched for single fields, since the texts as a whole would also contain words
    // that do not matter here.
    const auto has = [&](size_t i, const std::string& field) { return elements[i].find(field) != std::string::npos; };
    // Plain option words go into the first element only; the second is checked below to be without
    // them.
    EXPECT_TRUE(has(0, "alter_preserve_flags=800"));
    EXPECT_TRUE(has(0, "usermap.from=" + hex("alice")) && has(0, "usermap.to=" + hex("bob")));
    EXPECT_TRUE(has(0, "mode_modifier.operations=02"));  // u+x adds
    EXPECT_TRUE(has(1, "usermap.from=" + hex("carol")));
    // The middle element holds its map and neither modifier nor option words: the second modifier
    // is written only after the maps have been spread.
    EXPECT_FALSE(has(1, "mode_modifier") || has(1, "alter_preserve_flags"));
    EXPECT_TRUE(has(2, "usermap.from=" + hex("erin")));
    EXPECT_TRUE(has(2, "mode_modifier.operations=04"));  // g-w removes
    // The sign at the front of a rule is not part of its pattern. It is sent as the rule number, 1
    // for "-" and 2 for "+".
    EXPECT_TRUE(has(2, "filter.pattern=" + hex("*.o")) && has(2, "filter.rule=1"));
    EXPECT_TRUE(has(3, "filter.pattern=" + hex("keep")) && has(3, "filter.rule=2"));
    EXPECT_FALSE(has(3, "usermap"));
}

// With a files-from list the one source is the list's base directory; the
// names come from a list here (read relative to the working directory) or
// from the peer, which reads a list named with a leading ":".
TEST_F(TransferOpeningMessages, AFilesFromListSuppliesTheSources) {
    zyrtest::TempDir dir;
    // The list has four lines, one of them blank, and gives three names. The blank one has to be
    // skipped, as an empty source would be refused.
    dir.write("list", "one\nsub/two\n\nthree\n");
    const std::vector<std::string> listed = {"one", "sub/two", "three"};
    // The rows combine the direction with the place of the list. A list read here fills the
    // handler's sources in both directions, but only a download writes them into the REQUEST. With
    // a list on the peer no names are known here, and the supply is left open only for the upload.
    const struct {
        const char* name;
        bool upload;
        const char* list;
        std::vector<std::string> kept;
        std::string sourceBody;
        bool finished;
    } cases[] = {
        {"upload, list here", true, "list", listed, "", true},
        {"download, list here", false, "list", listed, "6:81/" + hex("one") + "," + hex("sub/two") + "," + hex("three"),
         true},
        {"upload, list on the peer", true, ":/srv/list", {}, "", false},
        {"download, list on the peer", false, ":/srv/list", {}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.upload ? rig.upload() : rig.download();
        // The list is given as plain "list", so it is found only if names are resolved against the
        // session's directory and not that of the test process.
        rig.session.setWorkingDirectory(dir.path());
        rig.options.setDestination("/dst");
        rig.options.addSource("/base");
        rig.options.setSyncEx(true);
        rig.options.setSyncExFilesFrom(c.list);
        auto request = rig.request();
        const auto line = decoded<ZyrpRequestMessage>({request.get()}).at(0);
        std::vector<std::string> kept;
        // The handler is asked directly, because an upload's names do not show in the message.
        for (uint16_t i = 0; i < rig.handler->getNumberOfSources(); ++i) kept.push_back(rig.handler->getSource(i));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(bodyOf(line, "6"), c.sourceBody);
        EXPECT_EQ(rig.handler->isSourceSupplyFinished(), c.finished);
        // The one source has turned into the base directory and must not be counted among the
        // names in kept.
        EXPECT_EQ(rig.handler->getSyncExFilesFromSourceDirectory(), "/base");
        const std::string element = bodyOf(line, "23");
        // The list's name and its base directory are sent in all four cases, even when the list
        // was read here.
        EXPECT_NE(element.find("files_from=" + hex(c.list)), std::string::npos) << element;
        EXPECT_NE(element.find("files_from_source_directory=" + hex("/base")), std::string::npos) << element;
    }
}

TEST_F(TransferOpeningMessages, AFilesFromListTakesOneSourceDirectoryOnly) {
    Rig rig;
    rig.upload();
    rig.options.setDestination("/dst");
    rig.options.addSource("/a");
    // With two sources it would be open which one the listed names belong to. The refusal comes
    // without Sync-Ex being switched on.
    rig.options.addSource("/b");
    rig.options.setSyncExFilesFrom(":/list");
    EXPECT_THROW(rig.request(), sefo::_rt::SefoIllegalStateException);
}

// Proper copy and sync tells the accepting side about the path here it must
// validate against: an initiator's first source, a responder's destination.
TEST_F(TransferOpeningMessages, ProperCopyAndSyncCarriesTheGivenPath) {
    zyrtest::TempDir dir;
    const std::string file = dir.write("file", "x");
    // The expected flags differ for a directory, a missing path and a plain file. Each ends in a
    // space because the path field follows directly in the sorted text, so the two are matched as
    // one piece and a longer flag value cannot pass.
    const struct {
        const char* name;
        bool upload;
        std::string path;
        const char* fields;
    } cases[] = {
        {"upload of a directory", true, dir.path(), "given_path_info.flags=e000 "},
        {"upload of a missing source", true, dir.file("missing"), "given_path_info.flags=8000 "},
        {"download into a file", false, file, "given_path_info.flags=4000 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(0x19);
        c.upload ? rig.upload() : rig.download();
        rig.options.setUseProperCopyAndSync(true);
        // The path under test goes where this side owns it: the source of an upload, the
        // destination of a download. The other end gets a fixed name that must not turn up as the
        // given path.
        rig.options.addSource(c.upload ? c.path : "remote");
        rig.options.setDestination(c.upload ? "/dst" : c.path);
        auto request = rig.request();
        const std::string element = bodyOf(decoded<ZyrpRequestMessage>({request.get()}).at(0), "23");
        EXPECT_NE(element.find(std::string(c.fields) + "given_path_info.path=" + hex(c.path)), std::string::npos)
            << element;
        EXPECT_NE(element.find("number_of_sources=1"), std::string::npos) << element;
    }
    // An upload without any source has no path to tell the peer about, so the REQUEST is refused.
    Rig none(0x19);
    none.upload();
    none.options.setUseProperCopyAndSync(true);
    none.options.setDestination("/dst");
    EXPECT_THROW(none.request(), sefo::_rt::SefoIllegalStateException);
}

TEST_F(TransferOpeningMessages, TheResponseCarriesNoElementUnlessItAnswersOneAndCarriesTheAbortReason) {
    Rig rig;
    // This handler has seen no REQUEST, so there is no element to answer and nothing has failed:
    // the response carries no options and an abort reason of 0.
    auto response = rig.response();
    EXPECT_FALSE(response->hasTransferSyncExOptions());
    EXPECT_EQ(response->getAbortReason(), 0);
}

}  // namespace vuri_transfer_opening_messages_test
