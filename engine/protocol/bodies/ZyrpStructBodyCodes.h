#pragma once

#include <cstdint>

namespace _zyr::proto::msg::_struct::body {

// Every extension body code with the class that travels under it and the
// messages and bundles that may carry it. A code not in the table is not
// defined and every message refuses it.
struct ZyrpStructBodyCodes {
    // Carriers, one bit each.
    enum Carrier : uint32_t {
        HELLO_ = 1u << 0,
        WELCOME_ = 1u << 1,
        REQUEST_ = 1u << 2,
        RESPONSE_ = 1u << 3,
        NOP_ = 1u << 4,
        SINGLE_FILE_REQUEST_ = 1u << 5,
        FILE_REQUEST_BUNDLE_ = 1u << 6,
        SINGLE_FILE_RESPONSE_ = 1u << 7,
        FILE_RESPONSE_BUNDLE_ = 1u << 8,
        SINGLE_DATA_CHUNK_ = 1u << 9,
        SLICE_BUNDLE_ = 1u << 10,
        SINGLE_FILE_SYNC_REQUEST_ = 1u << 11,
        FILE_SYNC_REQUEST_BUNDLE_ = 1u << 12,
        SINGLE_FILE_SYNC_RESPONSE_ = 1u << 13,
        FILE_SYNC_RESPONSE_BUNDLE_ = 1u << 14,
        // The multiple FILE REQUEST, FILE RESPONSE, FILE SYNC REQUEST and
        // FILE SYNC RESPONSE: the opening body of each per-file bundle.
        MULTIPLE_FILE_MESSAGES_ = 1u << 15,
        MULTIPLE_DATA_CHUNK_ = 1u << 16,
        MULTIPLE_TEXT_BLOCK_ = 1u << 17,
    };

    static constexpr uint8_t END_ = 0;
    static constexpr uint8_t SESSION_PROPERTIES_RESPONSE_ = 2;
    static constexpr uint8_t DESTINATION_ = 5;
    static constexpr uint8_t SOURCE_ = 6;
    static constexpr uint8_t NO_APPLICATION_IO_ = 7;
    static constexpr uint8_t CHALLENGE_ = 8;
    static constexpr uint8_t CHALLENGE_RESPONSE_ = 9;
    static constexpr uint8_t BLOCK_CIPHER_ = 10;
    static constexpr uint8_t BLOCK_CIPHER_RESPONSE_ = 11;
    static constexpr uint8_t COMPRESSOR_ = 12;
    static constexpr uint8_t COMPRESSOR_RESPONSE_ = 13;
    static constexpr uint8_t MESSAGE_DIGEST_ = 14;
    static constexpr uint8_t MESSAGE_DIGEST_RESPONSE_ = 15;
    static constexpr uint8_t KEY_EXCHANGE_ = 16;
    static constexpr uint8_t KEY_EXCHANGE_RESPONSE_ = 17;
    static constexpr uint8_t X509_CREDENTIAL_ = 18;
    static constexpr uint8_t PROTOCOL_VERSION_ = 19;
    static constexpr uint8_t OPERATION_INDICATOR_ = 20;
    static constexpr uint8_t FIN_ = 21;
    static constexpr uint8_t OPERATION_OPTIONS_ = 22;
    static constexpr uint8_t OPERATION_EXTRA_OPTIONS_ = 23;
    static constexpr uint8_t APPLICATION_ATTRIBUTE_ = 25;
    static constexpr uint8_t SESSION_ENVIRONMENT_MODIFIER_ = 26;
    static constexpr uint8_t OPERATION_MODULE_CONTROL_ = 27;
    static constexpr uint8_t SECONDARY_CHANNEL_OPTION_ = 28;
    static constexpr uint8_t SECONDARY_CHANNEL_REQUEST_ = 29;
    static constexpr uint8_t MODE_ = 65;
    static constexpr uint8_t FILE_REQUEST_ = 66;
    static constexpr uint8_t FILE_FIN_ = 67;
    static constexpr uint8_t FILE_INDICATOR_ = 68;
    static constexpr uint8_t FILE_RESPONSE_ = 69;
    static constexpr uint8_t DIRECTORY_REQUEST_ = 70;
    static constexpr uint8_t DATA_CHUNK_SLICE_ = 71;
    static constexpr uint8_t DATA_CHUNK_SOURCE_INFO_ = 72;
    static constexpr uint8_t FILE_SYNC_REQUEST_ = 73;
    static constexpr uint8_t FILE_SYNC_RESPONSE_ = 74;
    static constexpr uint8_t FILE_RESUME_REQUEST_ = 75;
    static constexpr uint8_t FILE_RESUME_SPEC_ = 76;
    static constexpr uint8_t REMOVE_FILE_REQUEST_ = 77;
    static constexpr uint8_t SOURCE_INDICATOR_ = 78;
    static constexpr uint8_t FILE_OPERATION_ = 79;
    static constexpr uint8_t TEXT_BLOCK_ = 80;
    static constexpr uint8_t DESTINATION_LIST_ = 81;
    static constexpr uint8_t MAKE_DIRECTORY_REQUEST_ = 82;
    static constexpr uint8_t PATH_ = 83;
    static constexpr uint8_t RENAME_FILE_REQUEST_ = 84;
    static constexpr uint8_t LINK_FILE_REQUEST_ = 85;
    static constexpr uint8_t CHANGE_FILE_ATTRIBUTES_REQUEST_ = 86;
    static constexpr uint8_t FILE_STAT_ = 87;
    static constexpr uint8_t FILE_REQUEST_EXTRA_OPTIONS_ = 88;
    static constexpr uint8_t DATA_CHUNK_EXTRA_INFO_ = 89;
    static constexpr uint8_t ABORT_ = 126;
    static constexpr uint8_t ERROR_ = 127;

    struct Entry {
        uint8_t code;
        const char* className;
        uint32_t carriers;
        // Several may follow one another in one chain.
        bool repeatable;
    };

    // The entry of code; null for an undefined code (bit 7 included).
    static const Entry* find(uint8_t code);
    static bool isDefined(uint8_t code) { return find(code) != nullptr; }
    // Whether every carrier bit given may carry code.
    static bool isCarriedBy(uint8_t code, uint32_t carriers);
};

}  // namespace _zyr::proto::msg::_struct::body
