#pragma once

#include <cstdint>

namespace _zyr::proto::msg {

// The 16-bit reasons with which an operation or session is reset, aborted
// or answered in error; a reason with bit 15 set marks a failure. They
// stand here, below both, because the engine writes them and the desktop
// client reads them back from the engine's reports.
struct ZyrpReasonCodes {
    static constexpr uint16_t REASON_NO_ERROR = 0x0000;
    static constexpr uint16_t REASON_ALREADY_DONE = 0x0001;
    static constexpr uint16_t REASON_CONFIRM_DIFFERENCE = 0x2001;
    static constexpr uint16_t REASON_CONFIRM_OVERWRITE = 0x2002;
    static constexpr uint16_t REASON_CONFIRM_RESUME = 0x2003;
    static constexpr uint16_t REASON_CONFIRM_RESUME_DIFFERENCE = 0x2004;
    static constexpr uint16_t REASON_RESUME = 0x2401;
    static constexpr uint16_t REASON_NOT_MODIFIED = 0x2C01;
    static constexpr uint16_t REASON_NOT_DIFFERENT = 0x2C02;
    static constexpr uint16_t REASON_NOT_PERMITTED = 0x2C03;
    static constexpr uint16_t REASON_NOT_CONFIRMED_OVERWRITE = 0x2C04;
    static constexpr uint16_t REASON_NOT_CREATED = 0x2C05;
    static constexpr uint16_t REASON_MODIFIED_AND_SIZE_IDENT = 0x2C08;
    static constexpr uint16_t REASON_NEW_IGNORED = 0x2C09;
    static constexpr uint16_t REASON_EXISTING_IGNORED = 0x2C0A;
    static constexpr uint16_t REASON_DELETED = 0x2C0C;
    // The receiving side ended its writing with a remark (the entry was
    // there already): a success.
    static constexpr uint16_t REASON_WRITE_REMARK = 0x2C0E;
    static constexpr uint16_t REASON_SKIPPED_NON_REGULAR = 0x2C10;
    static constexpr uint16_t REASON_CONFLICTED_DELETED = 0x2FFC;
    // Left out on purpose: skipped by the file filter or its question,
    // protected by a filter rule, or a device or special file the options do
    // not send. The file counts as completed.
    static constexpr uint16_t REASON_SKIPPED = 0x2FFF;
    static constexpr uint16_t REASON_UNKNOWN_ENCODING = 0x9001;
    static constexpr uint16_t REASON_UNKNOWN_BCIPH = 0x9002;
    static constexpr uint16_t REASON_UNKNOWN_COMPR = 0x9003;
    static constexpr uint16_t REASON_AUTH_REQUIRED = 0x9004;
    static constexpr uint16_t REASON_FILE_ENTRY_NOT_FOUND = 0x9005;
    static constexpr uint16_t REASON_FILE_ENTRY_ERROR = 0x9006;
    static constexpr uint16_t REASON_FIND_FILE_ERROR = 0x9007;
    static constexpr uint16_t REASON_AUTH_FAILED = 0x9008;
    static constexpr uint16_t REASON_NEGOTIATION_FAILED = 0x9009;
    static constexpr uint16_t REASON_KEY_EXHG_REQUIRED = 0x900A;
    // The reset reason of the SIGNAL that follows an operation's abort: the
    // application sends no more messages of that operation.
    static constexpr uint16_t REASON_APP_NO_MORE_MSG = 0x9FFA;
    static constexpr uint16_t REASON_IDLE_TIMEOUT = 0x9FFB;
    static constexpr uint16_t REASON_ABORT_BY_APP = 0x9FFD;
    static constexpr uint16_t REASON_SESSION_ABORTED = 0x9FFE;
    static constexpr uint16_t REASON_FILE_REQQ_FULL = 0x9FFF;
    static constexpr uint16_t REASON_FILE_NOT_FOUND = 0xA001;
    static constexpr uint16_t REASON_FILE_ALREADY_EXISTS = 0xA002;
    static constexpr uint16_t REASON_FILE_ACCESS_DENIED = 0xA003;
    static constexpr uint16_t REASON_DIGEST_ERROR = 0xA004;
    static constexpr uint16_t REASON_WRITE_ERROR = 0xA005;
    static constexpr uint16_t REASON_CREATE_DIR_ERROR = 0xA006;
    static constexpr uint16_t REASON_CREATE_LINK_ERROR = 0xA007;
    static constexpr uint16_t REASON_READ_ERROR = 0xA008;
    static constexpr uint16_t REASON_IS_DIR = 0xA009;
    static constexpr uint16_t REASON_NOT_DIR = 0xA00A;
    static constexpr uint16_t REASON_DELETE_ERROR = 0xA00C;
    static constexpr uint16_t REASON_SAME_FILE = 0xA00D;
    static constexpr uint16_t REASON_DIRECTORY_NOT_REPLACED = 0xA010;
    static constexpr uint16_t REASON_KIND_NOT_REPLACED = 0xA011;
    static constexpr uint16_t REASON_SOURCE_DIRECTORY_OMITTED = 0xA013;
    static constexpr uint16_t REASON_DIRECTORY_NOT_EMPTY = 0xA018;
    static constexpr uint16_t REASON_DANGLING_SYMLINK = 0xA019;
    static constexpr uint16_t REASON_MISS_LAST_MODIFIED = 0xAFFD;
    static constexpr uint16_t REASON_FILE_OUT_OF_DOC_ROOT = 0xAFFE;
    static constexpr uint16_t REASON_FILE_SIZE_OVER_LIMIT = 0xAFFF;
    static constexpr uint16_t REASON_BUSY = 0xB001;
    static constexpr uint16_t REASON_CONNECTION_FAILURE = 0xB002;
    static constexpr uint16_t REASON_OPERATION_NOT_PERMITTED = 0xB802;
    static constexpr uint16_t REASON_FEATURE_UNSUPPORTED = 0xBFF8;
    // Aborted by a resource-limit signal (SIGXCPU, SIGXFSZ, SIGUSR2), the
    // other handled kind beside the application signals of REASON_ABORT_BY_APP.
    static constexpr uint16_t REASON_ABORT_BY_RL_SIGNAL = 0xBFF9;
    static constexpr uint16_t REASON_INCOMPATIBLE_VERSION = 0xBFFA;
    static constexpr uint16_t REASON_SETUP_FAILURE = 0xBFFB;
    static constexpr uint16_t REASON_NET_UNAVAIL = 0xBFFC;
    static constexpr uint16_t REASON_DISK_FULL = 0xBFFD;
    static constexpr uint16_t REASON_SESS_NOT_FOUND = 0xBFFE;
    static constexpr uint16_t REASON_PROTO_ERROR = 0xBFFF;
    static constexpr uint16_t REASON_INTERNAL_ERROR = 0xFFFE;
    static constexpr uint16_t REASON_GENERAL_ERROR = 0xFFFF;

    static constexpr bool isFailure(uint16_t reason) { return (reason & 0x8000) != 0; }
};

}  // namespace _zyr::proto::msg
