// Random NOP and SIGNAL messages checked against the independent Python
// reader and writer of the framing (testsupport/zyrwire): our bytes decode
// there into the fields we set, its bytes for the same fields equal ours,
// and we read its bytes back into those fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpMessageHeader;
using _zyr::proto::msg::ZyrpNopMessage;
using _zyr::proto::msg::ZyrpSignalMessage;
using _zyr::proto::msg::_struct::header::ZyrpStructSessionExtensionHeader;

namespace {

// Per input line "fields-json<TAB>hex": the hex zyrwire encodes from the
// fields, then a flat summary of what it decodes from the hex.
const char* const SCRIPT = R"(
import json, sys
sys.path.insert(0, sys.argv[1])
import zyrwire
KEYS = ('sequence', 'descriptor', 'reason', 'encoding_flags', 'command_type', 'ack', 'length_high')
for line in sys.stdin:
    fields, data = line.rstrip('\n').split('\t')
    encoded = zyrwire.encode(json.loads(fields)).hex()
    d = zyrwire.decode(bytes.fromhex(data))
    ext = ','.join('%d:%s' % (e['code'], ':'.join(str(e[k]) for k in KEYS if k in e)) for e in d['extensions'])
    nop = d.get('nop')
    body = '-' if not nop else '%d:%d:%d:%s' % (nop['next_body'], nop['flags'], nop['reserved'],
                                                'none' if nop['abort'] is None else nop['abort']['reason'])
    print(encoded, '%d %d %s %d %s %s' % (d['flags'], d['version'], d['name'], d['length'], ext or '-', body))
)";

// One random message as plain fields, from which build() makes our message and json() the fields
// for Python. A value counts only if its flag is set, and both functions must test the same flags,
// or the two sides describe different messages.
struct Sample {
    bool nop = false;
    bool sessionLayer = false;
    uint8_t version = 0x19;
    uint16_t reason = 0;  // SIGNAL
    uint8_t nopFlags = 0;
    bool abort = false;
    uint16_t abortReason = 0;
    bool session = false;
    uint16_t sessionSequence = 0;
    uint32_t descriptor = 0;
    bool encoding = false;
    uint8_t encodingFlags = 0, encodedType = 0;
    uint32_t encodingSequence = 0;
    uint16_t operation = 0;  // 0: none
    bool sequence = false;
    uint32_t messageSequence = 0, ack = 0;
};

// Values are drawn even where their flag is off. A field added in the middle shifts the draws
// after it and so changes the samples that a given seed yields.
Sample randomSample(std::mt19937& rng) {
    auto bit = [&] { return (rng() & 1) != 0; };
    Sample s;
    s.nop = bit();
    s.sessionLayer = bit();
    s.version = static_cast<uint8_t>(rng());
    s.reason = static_cast<uint16_t>(rng());
    // Only the two upper bits are drawn, since summary() can ask for no others; the encoding flags
    // below are limited in the same way.
    s.nopFlags = static_cast<uint8_t>(rng() & 0xC0);
    s.abort = bit();
    s.abortReason = static_cast<uint16_t>(rng());
    s.session = bit();
    s.sessionSequence = static_cast<uint16_t>(rng());
    s.descriptor = static_cast<uint32_t>(rng());
    s.encoding = bit();
    s.encodingFlags = static_cast<uint8_t>(rng() & 0xC0);
    s.encodedType = static_cast<uint8_t>(rng() & 0x7F);
    s.encodingSequence = static_cast<uint32_t>(rng());
    // 0 means no operation sequence, so a drawn one lies in 1 to 65535: the remainder is at most
    // 0xFFFE, plus 1.
    s.operation = bit() ? static_cast<uint16_t>(rng() % 0xFFFF + 1) : 0;
    s.sequence = bit();
    s.messageSequence = static_cast<uint32_t>(rng());
    s.ack = static_cast<uint32_t>(rng());
    return s;
}

// Makes our message from the sample through the public setters. Lengths and next body are not
// settled yet; the caller runs _fix2send() for that.
std::unique_ptr<ZyrpMessage> build(const Sample& s) {
    std::unique_ptr<ZyrpMessage> m;
    if (s.nop) {
        auto* nop = ZyrpNopMessage::createInstance(s.sessionLayer);
        // Owned at once, so that a setter that throws below does not leak the message.
        m.reset(nop);
        nop->setFlags(s.nopFlags);
        if (s.abort) nop->setAbort(s.abortReason);
    } else {
        m.reset(ZyrpSignalMessage::createInstance(s.reason, s.sessionLayer));
    }
    m->setProtocolVersion(s.version);
    ZyrpMessageHeader& h = *m->getHeader();
    if (s.session) {
        auto* session = new ZyrpStructSessionExtensionHeader();
        session->setSequence(s.sessionSequence);
        session->setDescriptor(s.descriptor);
        // The header gets the raw pointer and nothing here deletes it.
        h.messageHeader().setSession(session);
    }
    if (s.encoding) {
        // The flags may be 0, and the extension must still be present then, because json() lists
        // it by s.encoding alone.
        h.addMessageBodyEncodingFlags(s.encodingFlags);
        h.setMessageBodyEncodingCommandType(s.encodedType);
        h.setMessageBodyEncodingSequence(s.encodingSequence);
    }
    if (s.operation != 0) m->setOperationSequence(s.operation);
    if (s.sequence) {
        m->setMessageSequence(s.messageSequence);
        m->setMessageAcknowledgment(s.ack);
    }
    return m;
}

// Describes the sample to the Python encoder. No length and no next body is given, so the encoder
// has to work them out itself, and equal bytes confirm ours.
std::string json(const Sample& s) {
    std::ostringstream o;
    // The casts to int matter: a uint8_t put into the stream would come out as a character, not a
    // number.
    o << "{\"version\":" << int(s.version) << ",\"flags\":" << (s.sessionLayer ? 128 : 0);
    o << (s.nop ? ",\"type\":113" : ",\"signal_flags\":1") << ",\"extensions\":[";
    std::vector<std::string> ext;
    if (s.session) {
        ext.push_back("{\"code\":2,\"sequence\":" + std::to_string(s.sessionSequence) +
                      ",\"descriptor\":" + std::to_string(s.descriptor) + "}");
    }
    // A SIGNAL carries its reason as an extension, also when the reason is 0. It stands after the
    // session extension, the same place summary() gives it.
    if (!s.nop) ext.push_back("{\"code\":127,\"reason\":" + std::to_string(s.reason) + "}");
    if (s.encoding) {
        ext.push_back("{\"code\":6,\"encoding_flags\":" + std::to_string(s.encodingFlags) + ",\"command_type\":" +
                      std::to_string(s.encodedType) + ",\"sequence\":" + std::to_string(s.encodingSequence) + "}");
    }
    if (s.operation != 0) ext.push_back("{\"code\":7,\"sequence\":" + std::to_string(s.operation) + "}");
    if (s.sequence) {
        ext.push_back("{\"code\":8,\"sequence\":" + std::to_string(s.messageSequence) +
                      ",\"ack\":" + std::to_string(s.ack) + "}");
    }
    for (size_t i = 0; i < ext.size(); ++i) o << (i ? "," : "") << ext[i];
    o << "]";
    if (s.nop) {
        o << ",\"nop\":{\"flags\":" << int(s.nopFlags)
          << ",\"reserved\":0,\"abort\":" << (s.abort ? "{\"reason\":" + std::to_string(s.abortReason) + "}" : "null")
          << "}";
    }
    o << "}";
    return o.str();
}

// The summary the script prints, from our own view of a message.
std::string summary(ZyrpMessage& m) {
    // Extensions are listed as code:values, in the order 2, 127, 6, 7, 8, with the values in the
    // order of KEYS in the script. The two texts are compared as strings, so a change on one side
    // has to be made on the other.
    ZyrpMessageHeader& h = *m.getHeader();
    std::vector<std::string> ext;
    if (auto* s = h.messageHeader().getSession()) {
        ext.push_back("2:" + std::to_string(s->getSequence()) + ":" + std::to_string(s->getDescriptor()));
    }
    if (h.isSignal()) ext.push_back("127:" + std::to_string(h.getResetReason()));
    if (h.hasMessageBodyEncoding()) {
        // The flags can only be asked for bit by bit, so the number is put together again: both
        // set gives 128 + 64 = 192.
        ext.push_back("6:" + std::to_string(h.getMessageBodyEncodingSequence()) + ":" +
                      std::to_string(h.messageHeader().hasBodyEncodingFlags(0x80) * 0x80 +
                                     h.messageHeader().hasBodyEncodingFlags(0x40) * 0x40) +
                      ":" + std::to_string(h.getMessageBodyEncodingCommandType()));
    }
    if (h.hasOperationIndicator()) ext.push_back("7:" + std::to_string(h.getOperationIndicatorSequence()));
    if (h.hasMessageSequenceExtension()) {
        ext.push_back("8:" + std::to_string(m.getMessageSequence()) + ":" +
                      std::to_string(m.getMessageAcknowledgment()));
    }
    std::string e;
    for (size_t i = 0; i < ext.size(); ++i) e += (i ? "," : "") + ext[i];
    std::string body = "-";
    if (m.isNop()) {
        auto& nop = static_cast<ZyrpNopMessage&>(m);
        // A NOP with flag 0x40 and no abort gives "0:64:0:none"; with an abort the first number is
        // the code of the abort body and the last its reason.
        body = std::to_string(nop.getNextMessageBody()) + ":" +
               std::to_string(nop.hasFlags(0x80) * 0x80 + nop.hasFlags(0x40) * 0x40) + ":" +
               std::to_string(nop.getReserved()) + ":" +
               (nop.hasAbort() ? std::to_string(nop.getAbortReason()) : std::string("none"));
    }
    return std::to_string(m.isSessionLayerMessage() ? 128 : 0) + " " + std::to_string(m.getProtocolVersion()) + " " +
           (m.isNop() ? "NOP" : "SIGNAL") + " " + std::to_string(h.getLength()) + " " + (e.empty() ? "-" : e) + " " +
           body;
}

}  // namespace

// Writes 300 messages, passes them to one Python process as lines of text, then checks its answers
// line by line. Samples, our bytes and the expected summaries share an index, so the script must
// answer each line in order.
TEST(ZyrpWireCrossCheck, RandomMessagesAgreeWithTheIndependentCodec) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    // The seed is fixed and mt19937 is defined exactly by the standard, so a failing sample comes
    // back on the next run.
    std::mt19937 rng(20261217);
    std::vector<Sample> samples;
    std::vector<std::string> ours, expected;
    std::string input;
    for (int i = 0; i < 300; ++i) {
        samples.push_back(randomSample(rng));
        auto m = build(samples.back());
        if (m->isNop()) {
            static_cast<ZyrpNopMessage&>(*m)._fix2send();
        } else {
            static_cast<ZyrpSignalMessage&>(*m)._fix2send();
        }
        const zyrptest::Bytes bytes = zyrptest::written([&](auto* io) {
            if (m->isNop()) {
                static_cast<ZyrpNopMessage&>(*m).s_send(io);
            } else {
                static_cast<ZyrpSignalMessage&>(*m).s_send(io);
            }
        });
        ours.push_back(zyrtest::toHex(std::string(bytes.begin(), bytes.end())));
        // Taken after _fix2send(), since the summary includes the length and a NOP's next body.
        expected.push_back(summary(*m));
        // json() writes neither tabs nor line breaks, so the script can split each line at the one
        // tab.
        input += json(samples.back()) + "\t" + ours.back() + "\n";
    }
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire"}, input);
    ASSERT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    for (size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(json(samples[i]));
        std::string theirs, decoded;
        // Reads the hex up to the first blank; the summary is the rest of the line. Stops the test
        // if the script gave fewer lines than samples.
        ASSERT_TRUE(static_cast<bool>(lines >> theirs)) << "line " << i;
        std::getline(lines, decoded);
        EXPECT_EQ(theirs, ours[i]);
        // getline() keeps the blank that separated the two parts, and substr(1) drops it.
        EXPECT_EQ(decoded.substr(1), expected[i]);
        const std::string raw = zyrtest::fromHex(theirs);
        // Python's bytes are read here, not ours, so our reader is tested on input that our writer
        // did not make. The summary taken before sending has to come out again.
        auto back = zyrptest::receive(zyrptest::Bytes(raw.begin(), raw.end()));
        EXPECT_EQ(summary(*back), expected[i]);
    }
}
