#pragma once
// The per-file bodies as the JSON objects the Python reader decodes them
// into (testsupport/zyrwire/bodies_file.py), head fields included.
#include <cstdint>
#include <string>

#include "engine/protocol/bodies/file/ZyrpStructChangeFileAttributesRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructDirectoryRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtraOptionsExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResponseExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResumeRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResumeSpecExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileStatExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructLinkFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructMakeDirectoryRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRemoveFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRenameFileRequestExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructSourceIndicatorExtensionBody.h"
#include "engine/protocol/bodies/tests/ZyrpBodyCrossCheck.h"

namespace zyrptest {

namespace fbody = _zyr::proto::msg::_struct::body;

// A flags byte from its has-test, bit by bit.
template <class B>
uint8_t flagsOf(const B& b) {
    uint8_t f = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (b.hasFlags(static_cast<uint8_t>(1 << bit))) f = static_cast<uint8_t>(f | (1 << bit));
    }
    return f;
}

template <class B>
uint8_t typeOf(const B& b) {
    for (int t = 0; t < 256; ++t) {
        if (b.isType(static_cast<uint8_t>(t))) return static_cast<uint8_t>(t);
    }
    return 0;
}

inline std::string fileRequestJson(const fbody::ZyrpStructFileRequestExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "file_request");
    o.num("type", typeOf(b)).num("flags", flagsOf(b)).num("digest_algorithm", b.getDigestAlgorithm());
    o.num("digest_length", b.getDigestLength()).num("separator", static_cast<uint8_t>(b.getPathSeparator()));
    o.num("file_attributes_type", b.getFileAttributesType()).num("file_length", b.getFileLength());
    o.raw("last_modified", std::to_string(b.getLastModified()));
    o.hex("file_attributes", b.getFileAttributesPtr(), b.getFileAttributesLength());
    o.hex("path", b.getPathPtr(), b.getPathLength());
    o.hex("link_target_name", b.getLinkTargetNamePtr(), b.getLinkTargetNameLength());
    const bool digest = b.hasFlags(fbody::ZyrpStructFileRequestExtensionBody::FLAGS_DIGEST_);
    return o.hex("digest", b.getDigestPtr(), digest ? b.getDigestLengthInBytes() : 0).text();
}

inline std::string directoryRequestJson(const fbody::ZyrpStructDirectoryRequestExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "directory_request");
    o.num("flags", flagsOf(b)).num("file_attributes_type", b.getFileAttributesType());
    o.hex("path", b.getPathPtr(), b.getPathLength());
    return o.hex("file_attributes", b.getFileAttributesPtr(), b.getFileAttributesLength()).text();
}

// Remove, rename and link requests carry a flags extension; make-directory
// and change-attributes do not.
template <class B>
std::string fileOperationRequestJson(const B& b, const char* name) {
    JsonObject o = bodyHead(b, B::CODE_, name);
    o.num("type", typeOf(b)).num("flags", flagsOf(b));
    if constexpr (requires { b.hasFlagsExtension(uint8_t{1}); }) {
        uint8_t ext = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (b.hasFlagsExtension(static_cast<uint8_t>(1 << bit))) ext = static_cast<uint8_t>(ext | (1 << bit));
        }
        o.num("flags_extension", ext);
    }
    o.num("separator", static_cast<uint8_t>(b.getPathSeparator()));
    return o.hex("path", b.getPathPtr(), b.getPathLength()).text();
}

inline std::string fileStatJson(const fbody::ZyrpStructFileStatExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "file_stat");
    o.num("flags", flagsOf(b));
    o.num("specifier_separator", static_cast<uint8_t>(b.getSpecifierSeparator()));
    o.hex("specifier", b.getSpecifierPtr(), b.getSpecifierLength());
    o.num("destination_separator", static_cast<uint8_t>(b.getDestinationSeparator()));
    o.hex("destination", b.getDestinationPtr(), b.getDestinationLength());
    o.num("file_attributes_type", b.getFileAttributesType());
    o.hex("file_attributes", b.getFileAttributesPtr(), b.getFileAttributesLength());
    o.num("file_analysis_information_type", b.getFileAnalysisInformationType());
    o.hex("file_analysis_information", b.getFileAnalysisInformationPtr(), b.getFileAnalysisInformationLength());
    return o.num("delete_result_reason", b.getDeleteResultReason()).text();
}

inline std::string fileResponseJson(const fbody::ZyrpStructFileResponseExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "file_response");
    return o.num("flags", flagsOf(b)).num("acknowledgement_sequence", b.getAcknowledgementSequence()).text();
}

inline std::string syncRequestJson(const fbody::ZyrpStructFileSyncRequestExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "file_sync_request");
    o.num("separator", static_cast<uint8_t>(b.getPathSeparator())).num("flags", flagsOf(b));
    return o.hex("path", b.getPathPtr(), b.getPathLength()).num("type", typeOf(b)).text();
}

inline std::string syncResponseJson(const fbody::ZyrpStructFileSyncResponseExtensionBody& b) {
    return bodyHead(b, b.CODE_, "file_sync_response").text();
}

inline std::string resumeRequestJson(const fbody::ZyrpStructFileResumeRequestExtensionBody& b) {
    return bodyHead(b, b.CODE_, "file_resume_request").num("flags", flagsOf(b)).text();
}

inline std::string resumeSpecJson(const fbody::ZyrpStructFileResumeSpecExtensionBody& b) {
    return bodyHead(b, b.CODE_, "file_resume_spec").num("position", b.getPosition()).text();
}

inline std::string sourceIndicatorJson(const fbody::ZyrpStructSourceIndicatorExtensionBody& b) {
    return bodyHead(b, b.CODE_, "source_indicator").num("index", b.getIndex()).text();
}

inline std::string fileRequestExtraOptionsJson(const fbody::ZyrpStructFileRequestExtraOptionsExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "file_request_extra_options");
    o.num("operation_type", b.getOperationType());
    const auto* t = b.hasTransferFileRequestExtraOptions() ? b.getTransferFileRequestExtraOptions() : nullptr;
    return o.num("transfer_flags", t != nullptr ? t->getFlags() : 0).text();
}

}  // namespace zyrptest
