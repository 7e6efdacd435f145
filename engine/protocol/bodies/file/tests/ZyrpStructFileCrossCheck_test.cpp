// Random chains of the per-file and data-chunk bodies checked against the
// independent Python reader and writer (testsupport/zyrwire): our bytes
// decode there into the fields we set, its bytes for those fields equal
// ours, and we read its bytes back into the same fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/protocol/bodies/datachunk/tests/ZyrpStructDataChunkJson.h"
#include "engine/protocol/bodies/file/tests/ZyrpStructFileJson.h"

namespace {

using namespace _zyr::proto::msg::_struct::body;
using zyrptest::Bytes;
using Rng = std::mt19937;

// Draws a length from least to most, both included, then fills that many bytes. The upper bound
// comes first in the arguments, and with the default least the string may be empty.
std::string randomBytes(Rng& rng, size_t most, size_t least = 0) {
    std::string s(std::uniform_int_distribution<size_t>(least, most)(rng), '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Keeps the low 8 bits of one 32-bit draw.
uint8_t byte(Rng& rng) {
    return static_cast<uint8_t>(rng());
}

bool coin(Rng& rng) {
    return (rng() & 1) != 0;
}

// One kind of body: fills a new one at random, and reads one back.
struct Kind {
    uint8_t code;
    // Returns a body already filled with random values through the setters of its own type.
    std::function<std::unique_ptr<ZyrpStructExtensionBody>(Rng&)> make;
    std::function<std::unique_ptr<ZyrpStructExtensionBody>()> empty;
    // Casts its argument to the type this Kind was built for, so it may only be given a body that
    // came from the same Kind's make or empty.
    std::function<std::string(const ZyrpStructExtensionBody&)> json;
};

// Callers name T themselves, because a lambda does not let the compiler deduce the std::function
// parameter. The type is erased here, which lets kinds of different bodies share one vector.
template <class T>
Kind kind(std::function<void(T&, Rng&)> fill, std::string (*json)(const T&)) {
    return {T::CODE_,
            [fill](Rng& rng) {
                auto b = std::make_unique<T>();
                fill(*b, rng);
                return std::unique_ptr<ZyrpStructExtensionBody>(std::move(b));
            },
            [] { return std::unique_ptr<ZyrpStructExtensionBody>(std::make_unique<T>()); },
            [json](const ZyrpStructExtensionBody& b) { return json(static_cast<const T&>(b)); }};
}

// Declared without a general definition, so an operation type used without its own specialization
// below fails at link time.
template <class T>
std::string operationJson(const T& b);
// Each use writes one full specialization that ties a body type to the name the JSON writer
// expects. The macro is undefined afterwards, as it has no use beyond this list.
#define ZYRP_OPERATION_JSON(Type, name)                     \
    template <>                                             \
    std::string operationJson(const Type& b) {              \
        return zyrptest::fileOperationRequestJson(b, name); \
    }
ZYRP_OPERATION_JSON(ZyrpStructRemoveFileRequestExtensionBody, "remove_file_request")
ZYRP_OPERATION_JSON(ZyrpStructRenameFileRequestExtensionBody, "rename_file_request")
ZYRP_OPERATION_JSON(ZyrpStructLinkFileRequestExtensionBody, "link_file_request")
ZYRP_OPERATION_JSON(ZyrpStructMakeDirectoryRequestExtensionBody, "make_directory_request")
ZYRP_OPERATION_JSON(ZyrpStructChangeFileAttributesRequestExtensionBody, "change_file_attributes_request")
#undef ZYRP_OPERATION_JSON

template <class T>
Kind operationKind() {
    return kind<T>(
        [](T& b, Rng& rng) {
            b.setType(byte(rng));
            b.setFlags(byte(rng));
            // Not each operation body has a flags extension; the requires test skips the call at
            // compile time for a type without that setter.
            if constexpr (requires { b.setFlagsExtension(uint8_t{1}); }) b.setFlagsExtension(byte(rng));
            const std::string p = randomBytes(rng, 40, 1);
            // Picks the setPath that also takes four booleans where a type has it, and the
            // three-argument one otherwise. The branch not taken is not compiled for that type.
            // Paths have 1 to 40 bytes, so these chains do not cover the empty path.
            if constexpr (requires { b.setPath('/', 1, "", true, true, true, true); }) {
                b.setPath(static_cast<char>(byte(rng)), static_cast<uint16_t>(p.size()), p.data(), coin(rng), coin(rng),
                          coin(rng), coin(rng));
            } else {
                b.setPath(static_cast<char>(byte(rng)), static_cast<uint16_t>(p.size()), p.data());
            }
        },
        operationJson<T>);
}

std::vector<Kind> kinds() {
    return {
        kind<ZyrpStructFileRequestExtensionBody>(
            [](auto& b, Rng& rng) {
                b.setType(byte(rng));
                // The mask keeps 0x01, 0x02 and 0x04 off. Those bits announce a file length, a
                // time and a digest, and the setters below raise them together with the data; a
                // random 0x04 without digest bytes would make the send throw.
                b.setFlags(static_cast<uint8_t>(byte(rng) & 0xF8));
                const std::string a = randomBytes(rng, 60), p = randomBytes(rng, 40), l = randomBytes(rng, 20);
                b.setFileAttributes(byte(rng), static_cast<uint16_t>(a.size()), a.data());
                b.setPath(static_cast<char>(byte(rng)), static_cast<uint16_t>(p.size()), p.data(), coin(rng), coin(rng),
                          coin(rng), coin(rng));
                if (coin(rng)) b.setLinkTargetName(static_cast<uint16_t>(l.size()), l.data());
                if (coin(rng)) b.setFileLength((uint64_t{rng()} << 32) | rng());
                if (coin(rng)) b.setLastModified(static_cast<int64_t>((uint64_t{rng()} << 32) | rng()));
                if (coin(rng)) {
                    const std::string d = randomBytes(rng, 64, 1);
                    // Ids run from 2 to 21, which avoids id 1, whose digest bytes are not sent.
                    // The length byte is the size minus one, and a size of at least 1 keeps that
                    // subtraction from wrapping.
                    b.setDigest(static_cast<uint8_t>(2 + rng() % 20), static_cast<uint8_t>(d.size() - 1), d.data());
                }
            },
            zyrptest::fileRequestJson),
        kind<ZyrpStructDirectoryRequestExtensionBody>(
            [](auto& b, Rng& rng) {
                b.setFlags(byte(rng));
                const std::string a = randomBytes(rng, 60), p = randomBytes(rng, 40);
                b.setFileAttributes(byte(rng), static_cast<uint16_t>(a.size()), a.data());
                // The path and the attributes may both be empty here, in any combination with the
                // random flags.
                b.setPath(static_cast<uint16_t>(p.size()), p.data());
            },
            zyrptest::directoryRequestJson),
        operationKind<ZyrpStructRemoveFileRequestExtensionBody>(),
        operationKind<ZyrpStructRenameFileRequestExtensionBody>(),
        operationKind<ZyrpStructLinkFileRequestExtensionBody>(),
        operationKind<ZyrpStructMakeDirectoryRequestExtensionBody>(),
        operationKind<ZyrpStructChangeFileAttributesRequestExtensionBody>(),
        kind<ZyrpStructFileStatExtensionBody>(
            [](auto& b, Rng& rng) {
                // At least one byte each, because a file stat does not accept an empty specifier
                // and the cross-check wants items that can be sent.
                const std::string s = randomBytes(rng, 30, 1), d = randomBytes(rng, 30, 1);
                const std::string a = randomBytes(rng, 60, 1), i = randomBytes(rng, 30, 1);
                if (coin(rng)) b.setSpecifier(static_cast<char>(byte(rng)), static_cast<uint16_t>(s.size()), s.data());
                if (coin(rng))
                    b.setDestination(static_cast<char>(byte(rng)), static_cast<uint16_t>(d.size()), d.data());
                if (coin(rng)) b.setFileAttributes(byte(rng), static_cast<uint16_t>(a.size()), a.data());
                if (coin(rng)) b.setFileAnalysisInformation(byte(rng), static_cast<uint16_t>(i.size()), i.data());
                if (coin(rng)) b.setDeleteResultReason(static_cast<uint16_t>(rng()));
                // Only the low three bits are random. The upper five announce the items and the
                // delete reason, so raising one here could promise data the body does not hold.
                b.setFlags(static_cast<uint8_t>(byte(rng) & 0x07));
            },
            zyrptest::fileStatJson),
        kind<ZyrpStructFileRequestExtraOptionsExtensionBody>(
            [](auto& b, Rng& rng) {
                // Has to come before the options are fetched, since the getter throws while no
                // type is set.
                b.setOperationType(1);
                b.getTransferFileRequestExtraOptions()->setFlags(static_cast<uint16_t>(rng()));
            },
            zyrptest::fileRequestExtraOptionsJson),
        kind<ZyrpStructSourceIndicatorExtensionBody>([](auto& b, Rng& rng) { b.setIndex(rng()); },
                                                     zyrptest::sourceIndicatorJson),
        kind<ZyrpStructFileResumeRequestExtensionBody>([](auto& b, Rng& rng) { b.setFlags(byte(rng)); },
                                                       zyrptest::resumeRequestJson),
        kind<ZyrpStructFileResponseExtensionBody>(
            [](auto& b, Rng& rng) {
                b.setFlags(byte(rng));
                b.setAcknowledgementSequence((uint64_t{rng()} << 32) | rng());
            },
            zyrptest::fileResponseJson),
        kind<ZyrpStructFileResumeSpecExtensionBody>(
            [](auto& b, Rng& rng) { b.setPosition((uint64_t{rng()} << 32) | rng()); }, zyrptest::resumeSpecJson),
        kind<ZyrpStructFileSyncRequestExtensionBody>(
            [](auto& b, Rng& rng) {
                const std::string p = randomBytes(rng, 40);
                b.setPath(static_cast<char>(byte(rng)), static_cast<uint16_t>(p.size()), p.data());
                // Half of the draws use type 0, and the other half any byte value, which can be 0
                // as well.
                b.setType(coin(rng) ? byte(rng) : 0);
            },
            zyrptest::syncRequestJson),
        kind<ZyrpStructFileSyncResponseExtensionBody>([](auto&, Rng&) {}, zyrptest::syncResponseJson),
        kind<ZyrpStructDataChunkSliceExtensionBody>(
            [](auto& b, Rng& rng) {
                b.setFileSequence(rng());
                const std::string d = randomBytes(rng, 128), p = randomBytes(rng, 3000);
                // One byte more than needed, because malloc may return null for size 0 and both
                // strings can be empty. The buffers are passed on below and not freed by this
                // test.
                auto* digest = static_cast<uint8_t*>(std::malloc(d.size() + 1));
                auto* data = static_cast<uint8_t*>(std::malloc(p.size() + 1));
                std::copy(d.begin(), d.end(), digest);
                std::copy(p.begin(), p.end(), data);
                b.setDigest(byte(rng), static_cast<uint16_t>(d.size()), digest);
                b.setData((uint64_t{rng()} << 32) | rng(), p.size(), data);
                // The extra info is set on about half of the slices, and its two values are each
                // zero half of the time, so a set but empty one occurs too.
                if (coin(rng)) b.setExtraInfo(coin(rng) ? 0x80 : 0, coin(rng) ? rng() : 0);
            },
            zyrptest::sliceJson),
        kind<ZyrpStructFileFinExtensionBody>(
            [](auto& b, Rng& rng) {
                b.setFileInfo((uint64_t{rng()} << 32) | rng());
                // Up to 256 bytes, passed as the full count in 16 bits. The file request passes
                // its digest length as the count minus one in 8 bits instead.
                const std::string d = randomBytes(rng, 256, 1);
                if (coin(rng))
                    b.setDigest(static_cast<uint8_t>(2 + rng() % 20), static_cast<uint16_t>(d.size()), d.data());
            },
            zyrptest::finJson),
        kind<ZyrpStructFileIndicatorExtensionBody>([](auto& b, Rng& rng) { b.setSequence(rng()); },
                                                   zyrptest::fileIndicatorJson),
        kind<ZyrpStructDataChunkSourceInfoExtensionBody>([](auto& b, Rng& rng) { b.setSize(rng()); },
                                                         zyrptest::sourceInfoJson),
        kind<ZyrpStructFileOperationExtensionBody>([](auto&, Rng&) {}, zyrptest::fileOperationJson),
        kind<ZyrpStructDataChunkExtraInfoExtensionBody>(
            [](auto& b, Rng& rng) {
                b.setFlags(static_cast<uint8_t>(byte(rng) & 0xBF));
                b.setSpecificAlignmentLength(coin(rng) ? rng() : 0);
            },
            zyrptest::extraInfoJson),
    };
}

TEST(ZyrpStructFileCrossCheck, RandomChainsAgreeWithTheIndependentCodec) {
    // The other side of the comparison runs in Python, so without an interpreter the test is
    // reported as skipped, not failed.
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    const std::vector<Kind> all = kinds();
    // The fixed seed makes a run repeatable with the same build. Another compiler or library may
    // draw other chains, as the order in which arguments are evaluated and the way the
    // distribution uses the generator are left open by C++.
    Rng rng(20261217);
    struct Chain {
        std::vector<size_t> kinds;
        std::vector<std::string> json;
    };
    std::vector<Chain> chains(60);
    std::vector<zyrptest::ChainCase> cases;
    for (auto& c : chains) {
        std::vector<std::unique_ptr<ZyrpStructExtensionBody>> bodies;
        // Each chain gets 1 to 5 bodies, and the same kind may be drawn more than once. All are
        // made before one is sent, because a head needs the code of the body after it.
        for (size_t n = 1 + rng() % 5; n > 0; --n) {
            c.kinds.push_back(rng() % all.size());
            bodies.push_back(all[c.kinds.back()].make(rng));
        }
        Bytes bytes;
        for (size_t i = 0; i < bodies.size(); ++i) {
            // The code of the following body, or 0 for the last one, which ends the chain.
            const uint8_t next = i + 1 < bodies.size() ? all[c.kinds[i + 1]].code : 0;
            // Set before sending, since the next code is the first byte of the head.
            bodies[i]->setNextMessageBody(next);
            const Bytes one = zyrptest::sentBody(*bodies[i]);
            bytes.insert(bytes.end(), one.begin(), one.end());
            // Taken after sending, so the JSON describes the body in the state that produced the
            // bytes.
            c.json.push_back(all[c.kinds[i]].json(*bodies[i]));
        }
        cases.push_back({c.json, bytes});
    }
    // The list holds 21 codes and kinds() has 21 entries, with 78 and 84 being the source
    // indicator and the rename request. A kind added there calls for its code here.
    const std::string codes = "66,67,68,69,70,71,72,73,74,75,76,77,78,79,82,84,85,86,87,88,89";
    const auto verdicts = zyrptest::crossCheckChains(cases, codes);
    // Asserted because the loop below uses one index for both vectors.
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Checks that the other reader finds in our bytes the fields that were set.
        EXPECT_EQ(verdicts[i].decoded, verdicts[i].expected);
        const std::string theirs = zyrtest::fromHex(verdicts[i].encoded);
        // An assertion, as reading the bytes back below makes sense only when both writers agree.
        ASSERT_EQ(Bytes(theirs.begin(), theirs.end()), cases[i].bytes);
        // One reader serves the whole chain, so each s_recv must consume exactly its own body,
        // padding included. A body that stopped one byte early would make the next one start
        // inside the padding.
        zyrptest::Reading r(Bytes(theirs.begin(), theirs.end()));
        for (size_t k = 0; k < chains[i].kinds.size(); ++k) {
            // The kind is looked up in the recorded list and not from the code on the wire, so
            // this loop tests the bodies themselves and not a choice of type by code.
            auto back = all[chains[i].kinds[k]].empty();
            back->s_recv(r.io());
            EXPECT_EQ(all[chains[i].kinds[k]].json(*back), chains[i].json[k]);
        }
    }
}

}  // namespace
