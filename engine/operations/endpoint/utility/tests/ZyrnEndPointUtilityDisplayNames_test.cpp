#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/protocol/framing/filters/ZyrpMessageFilterUtility.h"
#include "engine/session/properties/ZyrpSessionProperties.h"

using _zyr::driver::_session::VuriSessionNegotiationIntercepter;
using _zyr::node::ZyrnEndPointUtility;
using _zyr::proto::ZyrpSessionProperties;

namespace zyrn_end_point_utility_display_names_test {

struct Case {
    const char* name;
    std::function<void(ZyrpSessionProperties&)> configure;
    std::function<std::string(ZyrpSessionProperties*)> name_of;
    std::string expected;
};

// The utility also names a session's settings; the table picks the properties form.
using NameOfProperties = std::string (*)(ZyrpSessionProperties*);
const NameOfProperties username = ZyrnEndPointUtility::getUsername;
const NameOfProperties encodingName = ZyrnEndPointUtility::getTransportCharEncodingName;
const NameOfProperties cipherName = ZyrnEndPointUtility::getCipherName;
const NameOfProperties compressionSpec = ZyrnEndPointUtility::getCompressionSpec;

std::string digestName(ZyrpSessionProperties* p, bool security, bool chunk, bool file) {
    return ZyrnEndPointUtility::getMessageDigestName(p, security, "HmacSHA256", chunk, file);
}

TEST(ZyrnEndPointUtilityDisplayNamesTest, NamesOfTheNegotiatedSettings) {
    const uint8_t sha256 = VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport("SHA256");
    const uint8_t none = VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport("NONE");
    const uint8_t aes256 = VuriSessionNegotiationIntercepter::toCipherTransformationOnTransport("AES256/CBC");
    const uint16_t level6 = VuriSessionNegotiationIntercepter::toDeflateLevelOnTransport(6);
    const uint16_t utf8 = VuriSessionNegotiationIntercepter::toCodePageOnTransport("UTF8");
    const std::string cipher = _zyr::proto::msg::filter::ZyrpMessageFilterUtility::toSefoCipherTransformation(aes256);
    const std::vector<Case> cases = {
        {"no user", [](auto&) {}, username, "anonymous"},
        {"user and module", [](auto& p) { p.setUsername("alice"), p.setAuthModuleName("pam"); }, username,
         "alice [pam]"},
        {"encoding", [&](auto& p) { p.setCharacterTransferEncoding(utf8); }, encodingName, "UTF8"},
        {"unknown encoding", [](auto& p) { p.setCharacterTransferEncoding(0x7777); }, encodingName, "Unknown"},
        {"cipher", [&](auto& p) { p.setBlockCipherTransformation(aes256, true, true, true); }, cipherName, cipher},
        {"no cipher", [](auto&) {}, cipherName, "None"},
        {"digest alone", [&](auto& p) { p.setMessageDigset(sha256, 256); },
         [](auto* p) { return digestName(p, false, false, false); }, "SHA256"},
        {"none in any case", [&](auto& p) { p.setMessageDigset(none, 0); },
         [](auto* p) { return digestName(p, false, false, false); }, "None"},
        {"digest uses", [&](auto& p) { p.setMessageDigset(sha256, 256); },
         [](auto* p) { return digestName(p, true, true, true); }, "SHA256 [MAC Chunk File]"},
        {"extended record with security",
         [&](auto& p) {
             p.setMessageDigset(sha256, 256), p.setBlockCipherTransformation(aes256, true, true, true),
                 p.setRecordApplicationStatisticsSecurityEx(true);
         },
         [](auto* p) { return digestName(p, true, false, true); }, "SHA256 [MAC File / B128 K256 HmacSHA256]"},
        {"extended record alone",
         [&](auto& p) {
             p.setMessageDigset(sha256, 256), p.setBlockCipherTransformation(aes256, true, true, true),
                 p.setRecordApplicationStatisticsSecurityEx(true);
         },
         [](auto* p) { return digestName(p, false, false, false); }, "SHA256 [B128 K256]"},
        {"extended record without a cipher",
         [&](auto& p) { p.setMessageDigset(sha256, 256), p.setRecordApplicationStatisticsSecurityEx(true); },
         [](auto* p) { return digestName(p, false, false, false); }, "SHA256 [B128 K]"},
        {"compression of both", [&](auto& p) { p.setCompressor(0x80, level6, true, true, true); }, compressionSpec,
         "6 [Header Content]"},
        {"default level on content", [](auto& p) { p.setCompressor(0x80, 0x0001, false, true, true); }, compressionSpec,
         "Default [Content]"},
        {"compressor but nothing compressed", [&](auto& p) { p.setCompressor(0x80, level6, false, false, false); },
         compressionSpec, "None"},
        {"unknown level", [](auto& p) { p.setCompressor(0x80, 0x3000, true, false, false); }, compressionSpec,
         "Unknown"},
    };
    for (const auto& c : cases) {
        ZyrpSessionProperties p;
        c.configure(p);
        EXPECT_EQ(c.name_of(&p), c.expected) << c.name;
    }
    EXPECT_EQ(ZyrnEndPointUtility::getUsername(static_cast<ZyrpSessionProperties*>(nullptr)), "");
    EXPECT_EQ(ZyrnEndPointUtility::getCompressionSpec(static_cast<ZyrpSessionProperties*>(nullptr)), "");
}

}  // namespace zyrn_end_point_utility_display_names_test
