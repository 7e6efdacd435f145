#pragma once
// The data-chunk bodies as the JSON objects the Python reader decodes them
// into (testsupport/zyrwire/bodies_datachunk.py), head fields included.
#include <string>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfoExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSourceInfoExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileFinExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileIndicatorExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileOperationExtensionBody.h"
#include "engine/protocol/bodies/tests/ZyrpBodyCrossCheck.h"

namespace zyrptest {

namespace body = _zyr::proto::msg::_struct::body;

inline std::string sliceJson(const body::ZyrpStructDataChunkSliceExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "data_chunk_slice");
    o.num("flags", b.hasFlags(0x80) ? 0x80 : 0).num("digest_algorithm", b.getDigestAlgorithm());
    o.num("file_sequence", b.getFileSequence()).num("data_offset", b.getDataOffset());
    if (b.hasExtraInfo()) {
        JsonObject e;
        e.num("flags", (b.hasExtraInfoFlags(0x80) ? 0x80 : 0) | (b.getExtraInfoSpecificAlignmentLength() ? 0x40 : 0));
        o.obj("extra_info", e.num("specific_alignment_length", b.getExtraInfoSpecificAlignmentLength()));
    } else {
        o.raw("extra_info", "null");
    }
    o.hex("digest", b.getDigestPtr(), b.getDigestLength());
    return o.hex("data", b.getDataPtr(), b.getDataLength()).text();
}

inline std::string finJson(const body::ZyrpStructFileFinExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "file_fin");
    o.num("file_size", b.getFileInfoSize());
    o.num("digest_algorithm", b.getDigestLengthInBytes() ? b.getDigestAlgorithm() : 0);
    return o.hex("digest", b.getDigestPtr(), b.getDigestLengthInBytes()).text();
}

inline std::string fileIndicatorJson(const body::ZyrpStructFileIndicatorExtensionBody& b) {
    return bodyHead(b, b.CODE_, "file_indicator").num("sequence", b.getSequence()).text();
}

inline std::string sourceInfoJson(const body::ZyrpStructDataChunkSourceInfoExtensionBody& b) {
    return bodyHead(b, b.CODE_, "data_chunk_source_info").num("size", b.getSize() & 0xFFFFFFFF).text();
}

inline std::string fileOperationJson(const body::ZyrpStructFileOperationExtensionBody& b) {
    return bodyHead(b, b.CODE_, "file_operation").text();
}

inline std::string extraInfoJson(const body::ZyrpStructDataChunkExtraInfoExtensionBody& b) {
    JsonObject o = bodyHead(b, b.CODE_, "data_chunk_extra_info");
    return o.num("flags", b.getFlags()).num("specific_alignment_length", b.getSpecificAlignmentLength()).text();
}

}  // namespace zyrptest
