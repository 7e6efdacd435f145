/*
 * Maps a one-byte code to a function that reads the extension body of that code from a message
 * filter. The mapping erases the body's type: readOne is instantiated once for each class in the
 * table, and as these instances share one signature, a caller holds a plain function pointer and
 * never names a class. Control goes from bodyReader, which picks the function or gives null, to
 * readOne, which makes the body, bounds it, reads it and drops it. Only the BodyRead comes back,
 * and its next can be handed to bodyReader again to go on along a chain. No reading state is kept
 * here between calls; the filter carries the position in the input.
 */
#pragma once
// Every extension body by its code, for the fuzz target that reads body
// chains: a new body plugs in with one line of the table. Each entry makes
// an empty body, lets it read itself within what the input has left, and
// answers the count read and the code that follows.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkExtraInfoExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOptionExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionEnvironmentModifierExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionPropertiesResponseExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructFinExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationIndicatorExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationModuleControlExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationOptionsExtensionBody.h"
#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructDestinationListExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructModeExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructPathExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructTextBlockExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSourceInfoExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileFinExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileIndicatorExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructFileOperationExtensionBody.h"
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
#include "engine/protocol/bodies/handshake/ZyrpStructApplicationAttributeExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeExtensionBody.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructNoApplicationIOExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructProtocolVersionExtensionBody.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelRequestExtensionBody.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructX509CredentialExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructDestinationExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructSourceExtensionBody.h"

namespace zyrfuzz {

namespace body = _zyr::proto::msg::_struct::body;

// What outlives a body once it has been read. The body itself is destroyed before the caller sees
// this, so anything else a caller should learn from a body has to be copied into a field here.
// readOne fills it by position, count first and next second; swapping the fields would need the
// same swap there.
struct BodyRead {
    // The result of s_recv, passed on as it came and not compared with the limit. A caller walking
    // a chain takes it off what is left: with 100 bytes left and a count of 12, the following body
    // gets a limit of 88. The subtraction is unsigned, so the count must not exceed what was left,
    // or the remainder wraps round to a huge limit.
    size_t count;
    // The code as the body reports it, not yet looked up. It may have no row in the table, so it
    // has to go through bodyReader and its null check before anything is read by it.
    uint8_t next;
};

// A structure of type T (a body or a bundle) read within limit bytes.
template <class T>
BodyRead readOne(_zyr::proto::msg::filter::ZyrpMessageIOFilter* io, size_t limit) {
    // T needs a default constructor, _set_recv_limit, s_recv and getNextMessageBody, but no common
    // base class, since the calls are resolved at compile time. CODE_ is used by the table alone,
    // which is why a bundle can be read here without one. The unique_ptr frees the object on
    // return and also when s_recv throws, so a failed read does not leak it.
    auto b = std::make_unique<T>();
    // Has to come before s_recv, as a bound set afterwards could not hold back a read that is
    // already done. The limit belongs to this one fresh object, so it must be given anew for each
    // body of a chain.
    b->_set_recv_limit(limit);
    // Kept in a variable so that the read is over before the next code is asked for. An exception
    // from here passes straight through to the caller, in which case no BodyRead is made and the
    // count is unknown.
    const size_t count = b->s_recv(io);
    // Asked while b is still alive, and only after the read, since a body fresh from its
    // constructor has not yet seen the input. The value is copied into the result before b is
    // destroyed. The braces refuse a narrowing conversion, so a wider type for the code would fail
    // to compile instead of being cut to 8 bits.
    return {count, b->getNextMessageBody()};
}

using BodyReader = BodyRead (*)(_zyr::proto::msg::filter::ZyrpMessageIOFilter*, size_t);

// The reader of a single body of code; null for a code without one.
inline BodyReader bodyReader(uint8_t code) {
    // Being static, the table is set up once and shared by later calls, and as the function is
    // inline, all source files that include this header use the same one. A row names its class
    // twice, for the code and for the reader, and both must be the same class: the compiler cannot
    // notice a mismatch, because all the readers have one type, and the body would then be read as
    // another kind. The order of the rows does not matter as long as their codes differ.
    static const struct {
        uint8_t code;
        // Naming readOne with a class here is what instantiates it, so a class lacking one of the
        // needed methods fails to compile at its row, even if its code is never looked up.
        BodyReader read;
    } TABLE[] = {
        {body::ZyrpStructDestinationExtensionBody::CODE_, readOne<body::ZyrpStructDestinationExtensionBody>},
        {body::ZyrpStructSourceExtensionBody::CODE_, readOne<body::ZyrpStructSourceExtensionBody>},
        {body::ZyrpStructNoApplicationIOExtensionBody::CODE_, readOne<body::ZyrpStructNoApplicationIOExtensionBody>},
        {body::ZyrpStructChallengeExtensionBody::CODE_, readOne<body::ZyrpStructChallengeExtensionBody>},
        {body::ZyrpStructChallengeResponseExtensionBody::CODE_,
         readOne<body::ZyrpStructChallengeResponseExtensionBody>},
        {body::ZyrpStructBlockCipherExtensionBody::CODE_, readOne<body::ZyrpStructBlockCipherExtensionBody>},
        {body::ZyrpStructCompressorExtensionBody::CODE_, readOne<body::ZyrpStructCompressorExtensionBody>},
        {body::ZyrpStructMessageDigestExtensionBody::CODE_, readOne<body::ZyrpStructMessageDigestExtensionBody>},
        {body::ZyrpStructKeyExchangeExtensionBody::CODE_, readOne<body::ZyrpStructKeyExchangeExtensionBody>},
        {body::ZyrpStructKeyExchangeResponseExtensionBody::CODE_,
         readOne<body::ZyrpStructKeyExchangeResponseExtensionBody>},
        {body::ZyrpStructX509CredentialExtensionBody::CODE_, readOne<body::ZyrpStructX509CredentialExtensionBody>},
        {body::ZyrpStructProtocolVersionExtensionBody::CODE_, readOne<body::ZyrpStructProtocolVersionExtensionBody>},
        {body::ZyrpStructApplicationAttributeExtensionBody::CODE_,
         readOne<body::ZyrpStructApplicationAttributeExtensionBody>},
        {body::ZyrpStructSecondaryChannelRequestExtensionBody::CODE_,
         readOne<body::ZyrpStructSecondaryChannelRequestExtensionBody>},
        {body::ZyrpStructFileRequestExtensionBody::CODE_, readOne<body::ZyrpStructFileRequestExtensionBody>},
        {body::ZyrpStructFileFinExtensionBody::CODE_, readOne<body::ZyrpStructFileFinExtensionBody>},
        {body::ZyrpStructFileIndicatorExtensionBody::CODE_, readOne<body::ZyrpStructFileIndicatorExtensionBody>},
        {body::ZyrpStructFileResponseExtensionBody::CODE_, readOne<body::ZyrpStructFileResponseExtensionBody>},
        {body::ZyrpStructDirectoryRequestExtensionBody::CODE_, readOne<body::ZyrpStructDirectoryRequestExtensionBody>},
        {body::ZyrpStructDataChunkSliceExtensionBody::CODE_, readOne<body::ZyrpStructDataChunkSliceExtensionBody>},
        {body::ZyrpStructDataChunkSourceInfoExtensionBody::CODE_,
         readOne<body::ZyrpStructDataChunkSourceInfoExtensionBody>},
        {body::ZyrpStructFileSyncRequestExtensionBody::CODE_, readOne<body::ZyrpStructFileSyncRequestExtensionBody>},
        {body::ZyrpStructFileSyncResponseExtensionBody::CODE_, readOne<body::ZyrpStructFileSyncResponseExtensionBody>},
        {body::ZyrpStructFileResumeRequestExtensionBody::CODE_,
         readOne<body::ZyrpStructFileResumeRequestExtensionBody>},
        {body::ZyrpStructFileResumeSpecExtensionBody::CODE_, readOne<body::ZyrpStructFileResumeSpecExtensionBody>},
        {body::ZyrpStructRemoveFileRequestExtensionBody::CODE_,
         readOne<body::ZyrpStructRemoveFileRequestExtensionBody>},
        {body::ZyrpStructSourceIndicatorExtensionBody::CODE_, readOne<body::ZyrpStructSourceIndicatorExtensionBody>},
        {body::ZyrpStructFileOperationExtensionBody::CODE_, readOne<body::ZyrpStructFileOperationExtensionBody>},
        {body::ZyrpStructMakeDirectoryRequestExtensionBody::CODE_,
         readOne<body::ZyrpStructMakeDirectoryRequestExtensionBody>},
        {body::ZyrpStructRenameFileRequestExtensionBody::CODE_,
         readOne<body::ZyrpStructRenameFileRequestExtensionBody>},
        {body::ZyrpStructLinkFileRequestExtensionBody::CODE_, readOne<body::ZyrpStructLinkFileRequestExtensionBody>},
        {body::ZyrpStructChangeFileAttributesRequestExtensionBody::CODE_,
         readOne<body::ZyrpStructChangeFileAttributesRequestExtensionBody>},
        {body::ZyrpStructFileStatExtensionBody::CODE_, readOne<body::ZyrpStructFileStatExtensionBody>},
        {body::ZyrpStructFileRequestExtraOptionsExtensionBody::CODE_,
         readOne<body::ZyrpStructFileRequestExtraOptionsExtensionBody>},
        {body::ZyrpStructDataChunkExtraInfoExtensionBody::CODE_,
         readOne<body::ZyrpStructDataChunkExtraInfoExtensionBody>},
        {body::ZyrpStructAbortExtensionBody::CODE_, readOne<body::ZyrpStructAbortExtensionBody>},
        {body::ZyrpStructErrorExtensionBody::CODE_, readOne<body::ZyrpStructErrorExtensionBody>},
        {body::ZyrpStructBlockCipherResponseExtensionBody::CODE_,
         readOne<body::ZyrpStructBlockCipherResponseExtensionBody>},
        {body::ZyrpStructCompressorResponseExtensionBody::CODE_,
         readOne<body::ZyrpStructCompressorResponseExtensionBody>},
        {body::ZyrpStructMessageDigestResponseExtensionBody::CODE_,
         readOne<body::ZyrpStructMessageDigestResponseExtensionBody>},
        {body::ZyrpStructSecondaryChannelOptionExtensionBody::CODE_,
         readOne<body::ZyrpStructSecondaryChannelOptionExtensionBody>},
        {body::ZyrpStructSessionEnvironmentModifierExtensionBody::CODE_,
         readOne<body::ZyrpStructSessionEnvironmentModifierExtensionBody>},
        {body::ZyrpStructSessionPropertiesResponseExtensionBody::CODE_,
         readOne<body::ZyrpStructSessionPropertiesResponseExtensionBody>},
        {body::ZyrpStructFinExtensionBody::CODE_, readOne<body::ZyrpStructFinExtensionBody>},
        {body::ZyrpStructOperationIndicatorExtensionBody::CODE_,
         readOne<body::ZyrpStructOperationIndicatorExtensionBody>},
        {body::ZyrpStructOperationModuleControlExtensionBody::CODE_,
         readOne<body::ZyrpStructOperationModuleControlExtensionBody>},
        {body::ZyrpStructOperationOptionsExtensionBody::CODE_, readOne<body::ZyrpStructOperationOptionsExtensionBody>},
        {body::ZyrpStructOperationExtraOptionsExtensionBody::CODE_,
         readOne<body::ZyrpStructOperationExtraOptionsExtensionBody>},
        {body::ZyrpStructDestinationListExtensionBody::CODE_, readOne<body::ZyrpStructDestinationListExtensionBody>},
        {body::ZyrpStructModeExtensionBody::CODE_, readOne<body::ZyrpStructModeExtensionBody>},
        {body::ZyrpStructPathExtensionBody::CODE_, readOne<body::ZyrpStructPathExtensionBody>},
        {body::ZyrpStructTextBlockExtensionBody::CODE_, readOne<body::ZyrpStructTextBlockExtensionBody>},
    };
    // A plain search from the top, so the first row with the code wins. If two rows carried the
    // same code, the later one would never be reached, and neither the compiler nor this loop
    // would report it. The cost grows with the number of rows, which one-byte codes hold to 256
    // useful ones at most.
    for (const auto& e : TABLE) {
        if (e.code == code) return e.read;
    }
    // An unlisted code is an ordinary outcome for arbitrary input, not an error. The caller must
    // test for null before calling, as a call through a null function pointer is undefined;
    // nothing has been taken from the input by then.
    return nullptr;
}

}  // namespace zyrfuzz
