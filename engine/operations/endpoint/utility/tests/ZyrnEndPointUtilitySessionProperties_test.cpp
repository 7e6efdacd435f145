#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::driver::_session::VuriSessionNegotiationIntercepter;
using _zyr::node::ZyrnEndPointUtility;
using _zyr::node::ZyrnInitiatorProperties;
using _zyr::proto::ZyrpSessionProperties;

namespace zyrn_end_point_utility_session_properties_test {

std::unique_ptr<ZyrpSessionProperties> made(ZyrnInitiatorProperties& p) {
    return std::unique_ptr<ZyrpSessionProperties>(ZyrnEndPointUtility::createSessionProperties(1, true, p, nullptr));
}

std::string bytes(const ZyrpSessionProperties& s, uint64_t (ZyrpSessionProperties::*count)() const,
                  std::function<unsigned(uint64_t)> at) {
    std::string out;
    for (uint64_t i = 0; i < (s.*count)(); ++i) out += std::to_string(at(i)) + " ";
    return out;
}

struct Case {
    const char* name;
    std::function<void(ZyrnInitiatorProperties&)> configure;
    std::function<std::string(ZyrpSessionProperties&)> read;
    std::string expected;
};

#define FIELD(expr) [](ZyrpSessionProperties& s) { return std::to_string(expr); }
#define TEXT(expr) [](ZyrpSessionProperties& s) { return std::string(expr); }

TEST(ZyrnEndPointUtilitySessionPropertiesTest, InitiatorSettingsReachTheSessionProperties) {
    const auto AES128 = VuriSessionNegotiationIntercepter::toCipherTransformationOnTransport("AES128/CBC");
    const auto AES256 = VuriSessionNegotiationIntercepter::toCipherTransformationOnTransport("AES256/CBC/HMAC");
    const auto GCM = VuriSessionNegotiationIntercepter::toCipherTransformationOnTransport("AES128/GCM");
    const std::vector<Case> cases = {
        {"port and time-out", [](auto& p) { p.setPort(2222), p.setTransportTimeout(17); },
         [](auto& s) { return std::to_string(s.getConnectionPort()) + "/" + std::to_string(s.getConnectionTimeout()); },
         "2222/17"},
        {"Kelv settings",
         [](auto& p) {
             p.setKelvPort(4000), p.setKelvCongControl("fair"), p.setKelvSendingBufferSize(1 << 20),
                 p.setKelvReceivingBufferSize(1 << 21), p.setKelvMss(1200), p.setKelvExtensionBufferSize(99),
                 p.setKelvPaceControl(true), p.setKelvTargetThroughput(5000);
         },
         [](auto& s) {
             return std::to_string(s.getConnectionKelvPort()) + " " + s.getConnectionKelvCongControl() + " " +
                    std::to_string(s.getConnectionKelvSendingBufferSize()) + " " +
                    std::to_string(s.getConnectionKelvReceivingBufferSize()) + " " +
                    std::to_string(s.getConnectionKelvMss()) + " " +
                    std::to_string(s.getConnectionKelvExtensionBufferSize()) + " " +
                    std::to_string(s.isConnectionKelvPaceControl()) + " " +
                    std::to_string(s.getConnectionKelvTargetThroughput());
         },
         "4000 fair 1048576 2097152 1200 99 1 5000"},
        {"TCP settings", [](auto& p) { p.setTcpCongControl("bbr"), p.setTcpSocketSendBuffer(65536); },
         [](auto& s) { return s.getTcpCongestionControl() + " " + std::to_string(s.getTcpSocketSendBuffer()); },
         "bbr 65536"},
        {"WebSocket settings",
         [](auto& p) {
             p.setWebSocketNoSecure(true), p.setWebSocketSecureIgnoreUnknownCA(true),
                 p.setWebSocketSecureOptions("NO_TLSv1"), p.setWebSocketCipherSuites("TLS_AES_128_GCM_SHA256"),
                 p.setWebSocketCipherList("HIGH"), p.setWebSocketCAFilePath("/ca.pem"), p.setWebSocketProxyDirect(true),
                 p.setWebSocketProxy("proxy:3128"), p.setWebSocketProxyBypassList("*.local");
         },
         [](auto& s) {
             return std::to_string(s.isWebSocketNoSecure()) + std::to_string(s.isWebSocketSecureIgnoreUnknownCA()) +
                    std::to_string(s.isWebSocketSecureIgnoreCertCNInvalid()) + " " + s.getWebSocketSecureOptions() +
                    " " + s.getWebSocketCipherSuites() + " " + s.getWebSocketCipherList() + " " +
                    s.getWebSocketCAFilePath() + " " + std::to_string(s.getWebSocketProxyDirect()) + " " +
                    s.getWebSocketProxy() + " " + s.getWebSocketProxyBypassList();
         },
         "110 NO_TLSv1 TLS_AES_128_GCM_SHA256 HIGH /ca.pem 1 proxy:3128 *.local"},
        {"secondary channels",
         [](auto& p) {
             p.setMultipleConnectionDegreeMaximum(4), p.setOutOfOrderHeaderMessaging(true),
                 p.setWaitForSecondaryChannelsStarted(true), p.setSecondaryChannelConcurrentStartInterval(250);
         },
         [](auto& s) {
             return std::to_string(s.getMultipleConnectionDegreeMaximum()) +
                    std::to_string(s.isOutOfOrderHeaderMessaging()) +
                    std::to_string(s.isWaitForSecondaryChannelsStarted()) + " " +
                    std::to_string(s.getSecondaryChannelConcurrentStartInterval());
         },
         "411 250"},
        {"buffer size and extended security record",
         [](auto& p) { p.setBufferSize(123456), p.setStatisticsLogApplicationSecurityEx(true); },
         FIELD(s.getBufferSizeToNotify() * 10 + s.isRecordApplicationStatisticsSecurityEx()), "1234561"},
        {"server identity",
         [](auto& p) {
             p.setRequireServerCertSecurity(true), p.setIgnoreCertCNInvalid(true), p.setOCSPRevocationEnabled(true),
                 p.setStrictHostKeyChecking(2);
         },
         [](auto& s) {
             return std::to_string(s.isRequireServerCertSecurity()) +
                    std::to_string(s.isRejectFallbackServerCertSecurity()) + std::to_string(s.isIgnoreCertCNInvalid()) +
                    std::to_string(s.isIgnoreCertDateAndTimeInvalid()) + std::to_string(s.isOCSPRevocationEnabled()) +
                    " " + std::to_string(s.getStrictHostKeyChecking());
         },
         "10101 2"},
        {"authentication",
         [](auto& p) {
             p.setLocalPasswordAuthentication(true), p.setPubKeyAuthenticationPrior(true),
                 p.setNumberOfPasswordPrompts(3);
         },
         [](auto& s) {
             return std::to_string(s.isLocalPasswordAuthentication()) +
                    std::to_string(s.isPubKeyAuthenticationPrior()) + " " +
                    std::to_string(s.getNumberOfPasswordPrompts());
         },
         "11 3"},
        {"encodings and digests in order",
         [](auto& p) {
             p.addCharacterTransferEncoding("UTF16"), p.addCharacterTransferEncoding("UTF8"),
                 p.addDigestMethod("SHA256"), p.addDigestMethod("MD5");
         },
         [](auto& s) {
             return bytes(s, &ZyrpSessionProperties::getNumberOfCharacterTransferEncodings,
                          [&](uint64_t i) { return s.getCharacterTransferEncoding(i); }) +
                    "/ " + bytes(s, &ZyrpSessionProperties::getNumberOfMessageDigestAlgorithms, [&](uint64_t i) {
                        return s.getMessageDigestAlgorithm(i);
                    });
         },
         std::to_string(VuriSessionNegotiationIntercepter::toCodePageOnTransport("UTF16")) + " " +
             std::to_string(VuriSessionNegotiationIntercepter::toCodePageOnTransport("UTF8")) + " / " +
             std::to_string(VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport("SHA256")) + " " +
             std::to_string(VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport("MD5")) + " "},
        {"compression of headers only",
         [](auto& p) { p.setCompress(true), p.setCompressHeader(true), p.setCompressLevel(6); },
         [](auto& s) {
             return std::to_string(s.getCompressorAlgorithmToNotify()) + " " +
                    std::to_string(s.getCompressorLevelsToNotify()) + " " +
                    std::to_string(s.getCompressorFlagsToNotify());
         },
         std::to_string(VuriSessionNegotiationIntercepter::toDeflateAlgorithmOnTransport()) + " " +
             std::to_string(VuriSessionNegotiationIntercepter::toDeflateLevelOnTransport(6)) + " 128"},
        {"no compression offered", [](auto& p) { p.setCompressHeader(true), p.setCompressContent(true); },
         FIELD(s.getCompressorAlgorithmToNotify() + s.getCompressorFlagsToNotify()), "0"},
        {"three ciphers set the flags once",
         [](auto& p) {
             p.addCryptMethod("AES128/CBC"), p.addCryptMethod("AES256/CBC/HMAC"), p.addCryptMethod("AES128/GCM"),
                 p.setDisableDataIntegrityChecking(true), p.setAcceptDataIntegrityCheckingOnRejection(true);
         },
         [](auto& s) {
             return bytes(s, &ZyrpSessionProperties::getNumberOfBlockCipherTransformations,
                          [&](uint64_t i) { return s.getBlockCipherTransformation(i); }) +
                    std::to_string(s.getBlockCipherFlagsToNotify()) + " " +
                    std::to_string(s.getBlockCipherFlagsExtensionToNotify()) + " " +
                    std::to_string(s.isAcceptDataIntegrityCheckingOnRejection());
         },
         std::to_string(AES128) + " " + std::to_string(AES256) + " " + std::to_string(GCM) + " 192 128 1"},
        {"no cipher, no cipher flags", [](auto& p) { p.setDisableDataIntegrityChecking(true); },
         FIELD(s.getBlockCipherFlagsToNotify() + s.getBlockCipherFlagsExtensionToNotify()), "0"},
        {"application name", [](auto& p) { p.setApplicationName("zmv"); },
         TEXT(s.getApplicationAttributes().getApplicationName()), "zmv"},
        {"empty application name leaves the attributes alone", [](auto&) {},
         FIELD(s.getApplicationAttributes().hasAttributes()), "0"},
        {"environment modifiers in order",
         [](auto& p) {
             p.addEnvironmentVariableModifier(1, true, "LANG", "C"),
                 p.addEnvironmentVariableModifier(2, false, "TZ", "");
         },
         [](auto& s) {
             auto& set = s.getEnvironmentVariableModifierSet();
             std::string out = std::to_string(set.isFixed()) + ":";
             set.resetIterator();
             uint8_t command = 0;
             bool overwrite = false;
             std::string name, value;
             uint16_t code = 0;
             while (set.hasNext()) {
                 set.next(command, overwrite, name, value, code);
                 out += " " + std::to_string(command) + std::to_string(overwrite) + name + "=" + value;
             }
             return out;
         },
         "1: 11LANG=C 20TZ="},
    };
    for (const auto& c : cases) {
        ZyrnInitiatorProperties p;
        c.configure(p);
        EXPECT_EQ(c.read(*made(p)), c.expected) << c.name;
    }
}

TEST(ZyrnEndPointUtilitySessionPropertiesTest, UnknownNamesAreRefusedBeforeAnythingConnects) {
    const std::vector<std::function<void(ZyrnInitiatorProperties&)>> refused = {
        [](auto& p) { p.addCharacterTransferEncoding("EBCDIC"); },
        [](auto& p) { p.addDigestMethod("SHA3"); },
        [](auto& p) { p.addCryptMethod("ROT13"); },
        [](auto& p) { p.setCompress(true), p.setCompressLevel(12); },
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        ZyrnInitiatorProperties p;
        refused[i](p);
        try {
            made(p);
            ADD_FAILURE() << "case " << i << " accepted";
        } catch (const _zyr::node::ZyrnException& e) {
            EXPECT_NE(dynamic_cast<const sefo::_rt::SefoIllegalArgumentException*>(&e.getCause()), nullptr) << i;
        }
    }
}

}  // namespace zyrn_end_point_utility_session_properties_test
