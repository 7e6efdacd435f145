#include "engine/protocol/bodies/ZyrpStructBodyCodes.h"

#include <iterator>

namespace _zyr::proto::msg::_struct::body {

namespace {
using C = ZyrpStructBodyCodes;

constexpr uint32_t FILE_REQUESTS = C::SINGLE_FILE_REQUEST_ | C::FILE_REQUEST_BUNDLE_;
constexpr uint32_t CHUNKS = C::SINGLE_DATA_CHUNK_ | C::SLICE_BUNDLE_;

constexpr C::Entry TABLE[] = {
    {C::SESSION_PROPERTIES_RESPONSE_, "ZyrpStructSessionPropertiesResponseExtensionBody", C::RESPONSE_, false},
    {C::DESTINATION_, "ZyrpStructDestinationExtensionBody", C::HELLO_ | C::REQUEST_, false},
    {C::SOURCE_, "ZyrpStructSourceExtensionBody", C::HELLO_ | C::REQUEST_ | C::RESPONSE_, false},
    {C::NO_APPLICATION_IO_, "ZyrpStructNoApplicationIOExtensionBody", C::HELLO_, false},
    {C::CHALLENGE_, "ZyrpStructChallengeExtensionBody", C::WELCOME_ | C::RESPONSE_, false},
    {C::CHALLENGE_RESPONSE_, "ZyrpStructChallengeResponseExtensionBody", C::HELLO_ | C::REQUEST_, false},
    {C::BLOCK_CIPHER_, "ZyrpStructBlockCipherExtensionBody", C::HELLO_, false},
    {C::BLOCK_CIPHER_RESPONSE_, "ZyrpStructBlockCipherResponseExtensionBody", C::RESPONSE_, false},
    {C::COMPRESSOR_, "ZyrpStructCompressorExtensionBody", C::HELLO_, false},
    {C::COMPRESSOR_RESPONSE_, "ZyrpStructCompressorResponseExtensionBody", C::RESPONSE_, false},
    {C::MESSAGE_DIGEST_, "ZyrpStructMessageDigestExtensionBody", C::HELLO_, false},
    {C::MESSAGE_DIGEST_RESPONSE_, "ZyrpStructMessageDigestResponseExtensionBody", C::RESPONSE_, false},
    {C::KEY_EXCHANGE_, "ZyrpStructKeyExchangeExtensionBody", C::WELCOME_ | C::REQUEST_, false},
    // Up to two in a row.
    {C::KEY_EXCHANGE_RESPONSE_, "ZyrpStructKeyExchangeResponseExtensionBody", C::HELLO_ | C::RESPONSE_, true},
    {C::X509_CREDENTIAL_, "ZyrpStructX509CredentialExtensionBody", C::WELCOME_ | C::REQUEST_, true},
    {C::PROTOCOL_VERSION_, "ZyrpStructProtocolVersionExtensionBody", C::HELLO_ | C::REQUEST_ | C::RESPONSE_, false},
    {C::OPERATION_INDICATOR_, "ZyrpStructOperationIndicatorExtensionBody", C::REQUEST_, false},
    {C::FIN_, "ZyrpStructFinExtensionBody", C::REQUEST_, false},
    {C::OPERATION_OPTIONS_, "ZyrpStructOperationOptionsExtensionBody", C::REQUEST_, false},
    {C::OPERATION_EXTRA_OPTIONS_, "ZyrpStructOperationExtraOptionsExtensionBody", C::REQUEST_ | C::RESPONSE_, true},
    {C::APPLICATION_ATTRIBUTE_, "ZyrpStructApplicationAttributeExtensionBody", C::HELLO_ | C::REQUEST_ | C::RESPONSE_,
     true},
    {C::SESSION_ENVIRONMENT_MODIFIER_, "ZyrpStructSessionEnvironmentModifierExtensionBody", C::RESPONSE_, true},
    {C::OPERATION_MODULE_CONTROL_, "ZyrpStructOperationModuleControlExtensionBody", C::REQUEST_ | C::RESPONSE_, false},
    {C::SECONDARY_CHANNEL_OPTION_, "ZyrpStructSecondaryChannelOptionExtensionBody", C::RESPONSE_, true},
    {C::SECONDARY_CHANNEL_REQUEST_, "ZyrpStructSecondaryChannelRequestExtensionBody", C::HELLO_, false},
    {C::MODE_, "ZyrpStructModeExtensionBody", C::REQUEST_ | C::SINGLE_FILE_REQUEST_, false},
    {C::FILE_REQUEST_, "ZyrpStructFileRequestExtensionBody", FILE_REQUESTS, false},
    {C::FILE_FIN_, "ZyrpStructFileFinExtensionBody", CHUNKS, false},
    {C::FILE_INDICATOR_, "ZyrpStructFileIndicatorExtensionBody", C::MULTIPLE_FILE_MESSAGES_, false},
    {C::FILE_RESPONSE_, "ZyrpStructFileResponseExtensionBody", C::FILE_RESPONSE_BUNDLE_, false},
    {C::DIRECTORY_REQUEST_, "ZyrpStructDirectoryRequestExtensionBody", FILE_REQUESTS, true},
    {C::DATA_CHUNK_SLICE_, "ZyrpStructDataChunkSliceExtensionBody", C::MULTIPLE_DATA_CHUNK_, false},
    {C::DATA_CHUNK_SOURCE_INFO_, "ZyrpStructDataChunkSourceInfoExtensionBody", CHUNKS, false},
    {C::FILE_SYNC_REQUEST_, "ZyrpStructFileSyncRequestExtensionBody",
     C::SINGLE_FILE_SYNC_REQUEST_ | C::FILE_SYNC_REQUEST_BUNDLE_, false},
    {C::FILE_SYNC_RESPONSE_, "ZyrpStructFileSyncResponseExtensionBody",
     C::SINGLE_FILE_SYNC_RESPONSE_ | C::FILE_SYNC_RESPONSE_BUNDLE_, false},
    {C::FILE_RESUME_REQUEST_, "ZyrpStructFileResumeRequestExtensionBody", FILE_REQUESTS, false},
    {C::FILE_RESUME_SPEC_, "ZyrpStructFileResumeSpecExtensionBody", C::SINGLE_FILE_RESPONSE_ | C::FILE_RESPONSE_BUNDLE_,
     false},
    {C::REMOVE_FILE_REQUEST_, "ZyrpStructRemoveFileRequestExtensionBody", FILE_REQUESTS, false},
    {C::SOURCE_INDICATOR_, "ZyrpStructSourceIndicatorExtensionBody", FILE_REQUESTS | C::FILE_RESPONSE_BUNDLE_, false},
    {C::FILE_OPERATION_, "ZyrpStructFileOperationExtensionBody", CHUNKS, false},
    {C::TEXT_BLOCK_, "ZyrpStructTextBlockExtensionBody", C::REQUEST_ | C::MULTIPLE_TEXT_BLOCK_, true},
    {C::DESTINATION_LIST_, "ZyrpStructDestinationListExtensionBody", C::REQUEST_, false},
    {C::MAKE_DIRECTORY_REQUEST_, "ZyrpStructMakeDirectoryRequestExtensionBody", FILE_REQUESTS, false},
    {C::PATH_, "ZyrpStructPathExtensionBody", C::REQUEST_, false},
    {C::RENAME_FILE_REQUEST_, "ZyrpStructRenameFileRequestExtensionBody", FILE_REQUESTS, false},
    {C::LINK_FILE_REQUEST_, "ZyrpStructLinkFileRequestExtensionBody", FILE_REQUESTS, false},
    {C::CHANGE_FILE_ATTRIBUTES_REQUEST_, "ZyrpStructChangeFileAttributesRequestExtensionBody", FILE_REQUESTS, false},
    {C::FILE_STAT_, "ZyrpStructFileStatExtensionBody",
     FILE_REQUESTS | C::SINGLE_FILE_RESPONSE_ | C::FILE_RESPONSE_BUNDLE_, false},
    {C::FILE_REQUEST_EXTRA_OPTIONS_, "ZyrpStructFileRequestExtraOptionsExtensionBody", FILE_REQUESTS, true},
    {C::DATA_CHUNK_EXTRA_INFO_, "ZyrpStructDataChunkExtraInfoExtensionBody", C::SINGLE_DATA_CHUNK_, false},
    {C::ABORT_, "ZyrpStructAbortExtensionBody",
     C::HELLO_ | C::REQUEST_ | C::RESPONSE_ | C::NOP_ | FILE_REQUESTS | C::FILE_SYNC_REQUEST_BUNDLE_, false},
    {C::ERROR_, "ZyrpStructErrorExtensionBody",
     C::RESPONSE_ | C::SINGLE_FILE_RESPONSE_ | C::SINGLE_FILE_SYNC_RESPONSE_ | C::FILE_RESPONSE_BUNDLE_ |
         C::FILE_SYNC_RESPONSE_BUNDLE_,
     false},
};
}  // namespace

const ZyrpStructBodyCodes::Entry* ZyrpStructBodyCodes::find(uint8_t code) {
    for (const auto& e : TABLE) {
        if (e.code == code) return &e;
    }
    return nullptr;
}

bool ZyrpStructBodyCodes::isCarriedBy(uint8_t code, uint32_t carriers) {
    const Entry* e = find(code);
    return e != nullptr && carriers != 0 && (e->carriers & carriers) == carriers;
}

}  // namespace _zyr::proto::msg::_struct::body
