// The opening REQUEST of a change-attributes against the independent codec
// of testsupport/zyrwire: the accepting side reads REQUESTs it wrote (the
// seeds of the fuzz target, fuzz/make-corpus.py): switches, paths, mode
// numbers, the modifiers of several records in order and the owner and
// group values; and the codec reads the REQUEST the requesting side writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/tests/ZyrpMessageChainWire.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "fuzz/ReceivedMessage.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/tests/VuriSeedRequest.h"
#include "testsupport/RunCommand.h"

namespace vuri_change_attribute_session_operation_handler_test {

using Handler = _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;

// The accepting handler after reading the seed.
struct Read : zyroperationtest::SeedRead<Handler> {
    explicit Read(const std::string& seed) : SeedRead("chattr_request", seed) {}
};

// The operation codes of each modifier, in order.
std::vector<std::vector<uint8_t>> operationsOf(const Handler& handler) {
    std::vector<std::vector<uint8_t>> all;
    const auto& modifiers = handler.getModeModifiers();
    // The list keeps its own cursor, so it is rewound before the walk; a cursor left partway by an
    // earlier reader would drop the leading modifiers.
    modifiers.resetIterator();
    while (modifiers.hasNext()) {
        // The array is zeroed anew for each modifier, because a zero marks the end of its codes:
        // 1, 2, 0 gives {1, 2}. Without the fresh zeros, slots left unfilled would hold garbage. A
        // modifier that fills the whole array ends with the array instead.
        uint8_t codes[_zyr::util::ZyruUnixModeModifier::MAX_OPERATIONS] = {};
        modifiers.getNext().getOperations(codes);
        std::vector<uint8_t> one;
        for (uint8_t code : codes) {
            if (code == 0) break;
            one.push_back(code);
        }
        all.push_back(one);
    }
    return all;
}

TEST(VuriChangeAttributeSessionOperationHandler, ReadsASubstituteModeAndTheSwitches) {
    Read r("chmod_number");
    // The reference points into the handler that r owns, so r must stay in scope as long as h is
    // used.
    const Handler& h = *r.handler;
    EXPECT_TRUE(h.isRecursive());
    EXPECT_TRUE(h.isIgnoreLink());
    EXPECT_FALSE(h.isNoDereference());
    // A numeric mode uses the substitute form alone: 0750 (octal) is the value, the plus form
    // stays off and the modifier list stays empty.
    EXPECT_TRUE(h.isUsingModeSubstitute());
    EXPECT_EQ(h.getModesSubstitute(), 0750u);
    EXPECT_FALSE(h.isUsingModePlus());
    EXPECT_TRUE(h.getModeModifiers().empty());
    EXPECT_FALSE(h.willModifyOwner() || h.willModifyGroup());
    // This check stops the test when the count is wrong, since the next lines index paths 0 and 1.
    ASSERT_EQ(h.getNumberOfPaths(), 2);
    EXPECT_EQ(h.getPath(0), "d");
    EXPECT_EQ(h.getPath(1), "a/b");
    EXPECT_TRUE(h.isPathSupplyFinished());
}

TEST(VuriChangeAttributeSessionOperationHandler, ReadsEveryRecordsModifierInOrderAndTheNamesOfTheFirst) {
    Read r("chmod_modifiers_and_names");
    const Handler& h = *r.handler;
    // The outer order is that of the records, the inner one that of the codes within a record.
    // Three records give three lists; merging them into {2, 4, 1, 2} would lose where one modifier
    // ends and the next begins.
    EXPECT_EQ(operationsOf(h), (std::vector<std::vector<uint8_t>>{{2}, {4}, {1, 2}}));
    EXPECT_TRUE(h.isUsingOwnerUidString());
    EXPECT_EQ(h.getUidString(), "daemon");
    EXPECT_TRUE(h.isUsingOwnerGidString());
    EXPECT_EQ(h.getGidString(), "bin");
    // Names and numbers are separate forms of the owner and group, so reading names must leave the
    // number forms off.
    EXPECT_FALSE(h.isUsingOwnerUidNumber() || h.isUsingOwnerGidNumber() || h.isUsingModeSubstitute());
}

TEST(VuriChangeAttributeSessionOperationHandler, ReadsOwnerAndGroupNumbersAndAnOpenPathList) {
    Read r("chown_numbers_trailing");
    const Handler& h = *r.handler;
    EXPECT_TRUE(h.isRecursive());
    EXPECT_TRUE(h.isFollowAll());
    EXPECT_FALSE(h.willModifyMode());
    EXPECT_TRUE(h.isUsingOwnerUidNumber());
    EXPECT_EQ(h.getUidNumber(), 1234u);
    EXPECT_TRUE(h.isUsingOwnerGidNumber());
    EXPECT_EQ(h.getGidNumber(), 5678u);
    EXPECT_EQ(h.getNumberOfPaths(), 1);
    // One path has arrived but the list is still open: further paths may follow in trailing
    // REQUESTs, unlike the closed list of chmod_number.
    EXPECT_FALSE(h.isPathSupplyFinished());
}

// The bodies the codec reads: the option word, the destination list and
// each change-attributes record, one a line.
const char* const SCRIPT = R"(
import sys
sys.path.insert(0, sys.argv[1])
import zyrwire, messages
d = zyrwire.decode(bytes.fromhex(sys.stdin.read().strip()))
m = messages.decode(d['type'], bytes.fromhex(d['payload']))
for b in m['bodies']:
    if b['code'] == 22: print('options %d' % b['flag_options'])
    if b['code'] == 81: print('paths %d %s' % (b['flags'], ','.join(bytes.fromhex(p['path']).decode() for p in b['paths'])))
    if b['code'] == 23:
        r = b['change_attributes']
        numbers = sum(r[k] for k in ('modes_number_subst', 'modes_number_plus', 'modes_number_minus', 'uid_number', 'gid_number'))
        print('record %02x %02x %s %s %d %s' % (r['mode_flags'], r['owner_flags'], bytes.fromhex(r['uid_string']).decode() or '-',
              bytes.fromhex(r['gid_string']).decode() or '-', numbers, r['mode_modifier']['operations'][:4] if 'mode_modifier' in r else '-'))
)";

TEST(VuriChangeAttributeSessionOperationHandler, WritesOneRecordPerModifierTheFirstWithTheNumbersAndNames) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    _zyr::proto::ZyrpSessionProperties session;
    // No negotiation runs in this test, so both versions are set by hand before the handler is
    // built.
    session.setNegotiatedProtocolVersion(0x19);
    session.setPeerProtocolVersion(0x19);
    zyrsesstest::OperationSessionHub hub;
    _zyr::driver::VuriStringConverter converter;
    _zyr::node::ZyrnInitiatorChangeAttributeProperties options;
    options.setRecursive(true);
    options.setNoFollow(true);
    options.setModeModifiers("u+x,g-w,o=r");
    options.setUsingModeSubstitute(true);  // the modifiers win on the owning side; both travel
    options.setModesSubstitute(0);
    options.setUsingOwnerUidString(true);
    options.setUidString("daemon");
    options.setUsingOwnerGidString(true);
    options.setGidString("");  // an empty name travels as none
    options.addPath("d");
    options.addPath("e f");
    // The handler is given the addresses of session, hub and converter. They are declared before
    // it and therefore destroyed after it; keep that order.
    Handler handler(7, &session, &hub, &converter, options, nullptr);
    std::unique_ptr<_zyr::proto::msg::ZyrpRequestMessage> request(
        _zyr::proto::msg::ZyrpRequestMessage::createInstance(false));
    // The handler fills the empty REQUEST in place, and the test keeps ownership and reads the
    // result from the same object.
    handler.onNextMessage(request.get(), 2);
    const zyrptest::Bytes bytes = zyrptest::sent(*request);
    // With -c, Python puts the first extra argument in sys.argv[1], which the script uses as its
    // import directory. The message itself goes in as hex on standard input.
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"},
                            zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
    // Three modifiers make three records, whose operations start with 02 for u+x, 04 for g-w and
    // 01 for o=r. The number column is 0 throughout because the substitute itself is 0, so only
    // the mode flags, 91 against 11, tell the first record apart there. The expected text also
    // fixes the order of the bodies, with the paths before the options.
    ASSERT_EQ(result.status, 0) << result.err;
    // The substitute 0 travels as in use; the empty group name does not.
    EXPECT_EQ(result.out,
              "paths 129 d,e f\n"
              "options 36\n"
              "record 91 40 daemon - 0 0200\n"
              "record 11 00 - - 0 0400\n"
              "record 11 00 - - 0 0100\n");
}

}  // namespace vuri_change_attribute_session_operation_handler_test
