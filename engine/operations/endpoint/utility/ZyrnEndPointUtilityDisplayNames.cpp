// The display names of a session's negotiated settings.
#include <strings.h>

#include <string>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/protocol/framing/filters/ZyrpMessageFilterUtility.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::node {

using _zyr::driver::_session::VuriSessionNegotiationIntercepter;
using _zyr::proto::ZyrpSessionProperties;
using _zyr::proto::msg::filter::ZyrpMessageFilterUtility;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPointUtility";

// Adds one part to a bracketed list: the first opens it with opening.
void tag(std::string& suffix, const char* opening, const char* separator, const std::string& part) {
    suffix += (suffix.empty() ? opening : separator) + part;
}

// The block and key sizes and the MAC; a refused query ends the part there.
void appendSecurityEx(std::string& suffix, const ZyrpSessionProperties& p, bool usingSecurity,
                      const std::string& macAlgorithm) {
    tag(suffix, " [", " / ", "B128 K");
    try {
        suffix += std::to_string(ZyrpMessageFilterUtility::toSefoCipherKeyLength(p.getBlockCipherTransformation()) * 8);
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        return;
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        return;
    }
    if (usingSecurity && !macAlgorithm.empty()) suffix += " " + macAlgorithm;
}

}  // namespace

std::string ZyrnEndPointUtility::getUsername(ZyrpSessionProperties* p) {
    std::string name;
    if (p == nullptr) return name;
    try {
        name = p->getUsername().empty() ? "anonymous" : p->getUsername();
        if (!p->getAuthModuleName().empty()) name += " [" + p->getAuthModuleName() + "]";
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "Retrieving a user name was failed.  %s", e);
    }
    return name;
}

std::string ZyrnEndPointUtility::getTransportCharEncodingName(ZyrpSessionProperties* p) {
    if (p == nullptr) return std::string();
    const uint16_t code = p->getCharacterTransferEncoding();
    try {
        return VuriSessionNegotiationIntercepter::toCodePageOnPresentation(code);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Detecting a transport character encoding configured was failed (%u). %s",
                     unsigned{code}, e.what());
        return "Unknown";
    }
}

std::string ZyrnEndPointUtility::getCipherName(ZyrpSessionProperties* p) {
    if (p == nullptr) return std::string();
    const uint8_t code = p->getBlockCipherTransformation();
    try {
        return ZyrpMessageFilterUtility::toSefoCipherTransformation(code);
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        return "None";
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Detecting a encryption method configured was failed (%u). %s", unsigned{code},
                     e.what());
        return "Unknown";
    }
}

std::string ZyrnEndPointUtility::getMessageDigestName(ZyrpSessionProperties* p, bool usingSecurity,
                                                      const std::string& macAlgorithm, bool chunkDigest,
                                                      bool fileDigest) {
    if (p == nullptr) return std::string();
    std::string suffix;
    if (usingSecurity) tag(suffix, " [", " ", "MAC");
    if (chunkDigest) tag(suffix, " [", " ", "Chunk");
    if (fileDigest) tag(suffix, " [", " ", "File");
    if (p->isRecordApplicationStatisticsSecurityEx()) appendSecurityEx(suffix, *p, usingSecurity, macAlgorithm);
    if (!suffix.empty()) suffix += "]";
    const uint8_t code = p->getMessageDigestAlgorithm();
    try {
        std::string name = VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnPresentation(code);
        if (::strcasecmp(name.c_str(), "NONE") == 0) name = "None";
        return name + suffix;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Detecting a digest method configured was failed (%u). %s", unsigned{code},
                     e.what());
        return "Unknown";
    }
}

std::string ZyrnEndPointUtility::getCompressionSpec(ZyrpSessionProperties* p) {
    if (p == nullptr) return std::string();
    const uint8_t algorithm = p->getCompressorAlgorithm();
    const uint16_t level = p->getCompressorLevel();
    const bool header = p->isHeaderMessageCompression();
    const bool content = p->isContentMessageCompression();
    if (algorithm == 0 || !(header || content)) return "None";
    try {
        const int16_t shown = VuriSessionNegotiationIntercepter::toDeflateLevelOnPresentation(level);
        std::string spec = shown < 0 ? "Default" : std::to_string(shown);
        spec += " [";
        if (header) spec += "Header";
        if (header && content) spec += " ";
        if (content) spec += "Content";
        return spec + "]";
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Detecting the configured compression was failed (%u, %u, %d, %d). %s",
                     unsigned{algorithm}, unsigned{level}, header ? 1 : 0, content ? 1 : 0, e.what());
        return "Unknown";
    }
}

}  // namespace _zyr::node
