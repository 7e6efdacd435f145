// Logging state transfer: records of a file appender, of the loggers and of
// a log handler, written and read in host byte order. Failures are reported
// only by the printed lines and the result -1, never through the loggers.
#include "sefo/_std/logstate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "sefo/_std/logprivate.h"

// Packs logging state into byte records and rebuilds it in another process. An export is called
// twice: with a null or short buffer it returns 1 and stores the needed size, then with enough
// room it writes the record and returns 0. The loggers' record and the handler record both embed
// appender records, so those two functions serve as building blocks for the rest. A handler's
// descriptors travel apart from its record: the sender reads them out, and the receiver puts its
// own numbers in after the import. Layouts are fixed by the order of the put and get calls, which
// must match on both sides.
static_assert(sizeof(struct tm) == 56, "the appender record carries a 56-byte calendar record");
static_assert(sizeof(time_t) == 8, "the appender record carries an 8-byte time value");

namespace {

// Bytes of an appender record beside its path.
constexpr size_t kRecordFixed = 95;
// Header of the loggers' record.
constexpr size_t kLoggersHeader = 9;

// Copies through memcpy because fields follow one another without padding, so p is often unaligned
// for T. The caller must have checked the room beforehand; nothing here does.
template <typename T>
void put(unsigned char*& p, T value) {
    std::memcpy(p, &value, sizeof value);
    p += sizeof value;
}

// Counterpart of put, naming the same type in the same place. It reads without a bounds check, so
// callers compare the length first.
template <typename T>
T get(const unsigned char*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Writes straight to stdout because callers may hold _LOG_GLB, which the log writers take for each
// message; a logger call from here would ask for the lock again.
void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Sets a logger from its flags byte: its configured table, and on or off.
void applyLogger(_SEFOLoggerState& logger, uint8_t flags, uint8_t threshold, const SEFOLogging* standard,
                 const SEFOLogging* file) {
    // Bit 0x01 picks the standard table, otherwise the file table; bit 0x80 says the logger is on.
    // So 0x81 is standard output, switched on, and 0x02 is the file table, configured but off.
    const SEFOLogging* table = (flags & 0x01) ? standard : file;
    logger.configured.store(table, std::memory_order_release);
    logger.active.store((flags & 0x80) ? table : nullptr, std::memory_order_release);
    // A threshold above 8, the highest level, is ignored and the current one stays.
    if (threshold <= 8) {
        logger.threshold.store(threshold, std::memory_order_relaxed);
    }
}

// The flags byte of a logger, or -1 when it uses a caller-supplied table.
int loggerFlags(const _SEFOLoggerState& logger, const SEFOLogging* standard, const SEFOLogging* file) {
    // A table is a set of function pointers, meaningless in another process, so just the two
    // built-in tables can be named in a record. Any other configured table makes the export fail.
    const SEFOLogging* configured = logger.configured.load(std::memory_order_acquire);
    int flags;
    if (configured == standard) {
        flags = 0x01;
    } else if (configured == file) {
        flags = 0x02;
    } else {
        return -1;
    }
    if (logger.active.load(std::memory_order_acquire) != nullptr) {
        flags |= 0x80;
    }
    return flags;
}

// Exactly one of the two table bits.
bool validLoggerFlags(uint8_t flags) {
    // 0x81 and 0x02 pass; 0x80 (no table) and 0x03 (both) do not.
    return ((flags & 0x01) != 0) != ((flags & 0x02) != 0);
}

// Releases a handler whose import failed. Its descriptors are numbers of
// the sending process that were never replaced: they are forgotten, not
// closed, since here they may belong to something else.
void releaseImported(SEFOLogHandler* handler) {
    SEFOFileAppender* appenders[] = {handler->first, handler->second};
    for (SEFOFileAppender* a : appenders) {
        if (a != nullptr) {
            a->fd = -1;
        }
    }
    SEFOLogHandlerRelease(handler);
}

}  // namespace

extern "C" {

int SEFOFileAppenderExportViaIPC(SEFOFileAppender* appender, unsigned char* buffer, size_t* length) {
    // The importer writes after the lines this process holds.
    SEFOFileAppenderFlush(appender);
    // The mutex keeps the path and the rolling fields consistent with each other while they are
    // copied.
    if (appender == nullptr || length == nullptr || pthread_mutex_lock(&appender->mutex) != 0) {
        return -1;
    }
    int rc = -1;
    const size_t pathLength = appender->path != nullptr ? std::strlen(appender->path) : 0;
    // The path length travels in two bytes, so a longer path, or none, leaves the result at -1.
    if (appender->path != nullptr && pathLength <= 0xffff) {
        // The fixed 95 bytes are 4 (fd), 2 (path length), 1 (terminator), 8 + 4 + 4 (size,
        // backups, date kind), 56 (calendar record), 8 (next roll), 4 (rolling kind) and 4
        // one-byte flags. A 10-character path thus needs 105 bytes.
        const size_t size = pathLength + kRecordFixed;
        if (buffer == nullptr || *length < size) {
            *length = size;
            rc = 1;
        } else {
            unsigned char* p = buffer;
            put<int32_t>(p, appender->fd);
            put<uint16_t>(p, static_cast<uint16_t>(pathLength));
            std::memcpy(p, appender->path, pathLength + 1);
            p += pathLength + 1;
            put<int64_t>(p, appender->rollingFileSize);
            put<int32_t>(p, appender->backups);
            put<int32_t>(p, appender->dateKind);
            std::memcpy(p, &appender->periodStart, sizeof(struct tm));
            p += sizeof(struct tm);
            put<int64_t>(p, appender->nextRoll);
            put<int32_t>(p, appender->rollingKind);
            put<uint8_t>(p, appender->opened);
            put<uint8_t>(p, appender->truncate);
            put<uint8_t>(p, appender->rollOnWrite);
            put<uint8_t>(p, appender->shared);
            *length = size;
            rc = 0;
        }
    }
    pthread_mutex_unlock(&appender->mutex);
    return rc;
}

int SEFOFileAppenderImportViaIPC(const unsigned char* buffer, size_t length, SEFOFileAppender** appenderOut) {
    // Six bytes cover the descriptor and the path length, which must be read before the full size
    // can be known.
    if (buffer == nullptr || appenderOut == nullptr || length < 6) {
        return -1;
    }
    const unsigned char* p = buffer;
    const int32_t fd = get<int32_t>(p);
    const size_t pathLength = get<uint16_t>(p);
    // Passing this check also puts the terminator and the fields after the path within the buffer,
    // so the reads below need no checks of their own.
    if (length < pathLength + kRecordFixed) {
        return -1;
    }
    // The path must be exactly pathLength characters and end in a zero byte.
    if (p[pathLength] != '\0' || std::memchr(p, '\0', pathLength) != nullptr) {
        return -1;
    }
    auto* a = static_cast<SEFOFileAppender*>(std::calloc(1, sizeof(SEFOFileAppender)));
    char* path = static_cast<char*>(std::malloc(pathLength + 1));
    // The appender is zeroed by calloc, so fields that the record does not carry start as zero or
    // null.
    if (a == nullptr || path == nullptr || pthread_mutex_init(&a->mutex, nullptr) != 0) {
        std::free(a);
        std::free(path);
        return -1;
    }
    std::memcpy(path, p, pathLength + 1);
    p += pathLength + 1;
    // Still the sender's number: it is neither duplicated nor opened here. It has to be valid in
    // this process or be replaced before use.
    a->fd = fd;
    a->path = path;
    a->rollingFileSize = get<int64_t>(p);
    a->backups = get<int32_t>(p);
    a->dateKind = get<int32_t>(p);
    std::memcpy(&a->periodStart, p, sizeof(struct tm));
    p += sizeof(struct tm);
    // The zone name is a pointer of the sending process.
    a->periodStart.tm_zone = nullptr;
    a->nextRoll = static_cast<time_t>(get<int64_t>(p));
    a->rollingKind = get<int32_t>(p);
    a->opened = get<uint8_t>(p) != 0;
    a->truncate = get<uint8_t>(p) != 0;
    a->rollOnWrite = get<uint8_t>(p) != 0;
    a->shared = get<uint8_t>(p) != 0;
    // A function pointer cannot be transferred, so it is chosen again from the rolling kind; kinds
    // other than 1 get none.
    a->rolling = a->rollingKind == 1 ? _rolling_in_file_size : nullptr;
    *appenderOut = a;
    return 0;
}

int SEFOLogExportViaIPC(unsigned char* buffer, size_t* length) {
    if (length == nullptr) {
        return -1;
    }
    // Held to the end, so the size measured first and the state written later describe the same
    // appender.
    _SEFOLogGlobalLock lock;
    size_t recordSize = 0;
    // With a null buffer the expected answer is 1, the size query; anything else is a failure.
    // Without an appender the record is just the 9-byte header.
    if (_FA.appender != nullptr && SEFOFileAppenderExportViaIPC(_FA.appender, nullptr, &recordSize) != 1) {
        say("SEFOLogExportViaIPC : ERROR01");
        return -1;
    }
    const size_t total = kLoggersHeader + recordSize;
    if (buffer == nullptr || *length < total) {
        *length = total;
        return 1;
    }
    const int mainFlags = loggerFlags(_LOGGER, &_STD_LOGGING, &_FA_LOGGING);
    if (mainFlags < 0) {
        say("SEFOLogExportViaIPC : ERROR02");
        return -1;
    }
    const int verboseFlags = loggerFlags(_VLOGGER, &_VSTD_LOGGING, &_FA_VLOGGING);
    if (verboseFlags < 0) {
        say("SEFOLogExportViaIPC : ERROR03");
        return -1;
    }
    unsigned char* p = buffer;
    put<uint8_t>(p, static_cast<uint8_t>(mainFlags));
    put<uint8_t>(p, _LOGGER.threshold.load(std::memory_order_relaxed));
    put<uint8_t>(p, static_cast<uint8_t>(verboseFlags));
    put<uint8_t>(p, _VLOGGER.threshold.load(std::memory_order_relaxed));
    put<uint8_t>(p, _FA.appender != nullptr ? 0x80 : 0x00);
    put<int32_t>(p, _FA.useCount);
    if (_FA.appender != nullptr) {
        // The room offered is what the caller's buffer has left, which may exceed recordSize,
        // hence the separate size comparison afterwards.
        size_t written = *length - kLoggersHeader;
        if (SEFOFileAppenderExportViaIPC(_FA.appender, p, &written) != 0) {
            say("SEFOLogExportViaIPC : ERROR04");
            return -1;
        }
        if (written != recordSize) {
            say("SEFOLogExportViaIPC : ERROR05");
            return -1;
        }
    }
    *length = total;
    return 0;
}

int SEFOLogImportViaIPC(const unsigned char* buffer, size_t length) {
    if (buffer == nullptr || length <= 1) {
        say("SEFOLogImportViaIPC : ERROR01");
        return -1;
    }
    // Keeps writers, which take the same lock, from using the appender while it is replaced.
    _SEFOLogGlobalLock lock;
    if (!validLoggerFlags(buffer[0])) {
        say("SEFOLogImportViaIPC : ERROR02");
        return -1;
    }
    // Settings take effect as they are read, so a failure further on returns -1 with the earlier
    // ones already applied.
    applyLogger(_LOGGER, buffer[0], buffer[1], &_STD_LOGGING, &_FA_LOGGING);
    if (length <= 3) {
        say("SEFOLogImportViaIPC : ERROR03");
        return -1;
    }
    if (!validLoggerFlags(buffer[2])) {
        say("SEFOLogImportViaIPC : ERROR04");
        return -1;
    }
    applyLogger(_VLOGGER, buffer[2], buffer[3], &_VSTD_LOGGING, &_FA_VLOGGING);
    if (length < kLoggersHeader) {
        say("SEFOLogImportViaIPC : ERROR05");
        return -1;
    }
    // The count occupies bytes 5 to 8, after the two flags and threshold pairs and the appender
    // byte.
    const unsigned char* p = buffer + 5;
    _FA.useCount = get<int32_t>(p);
    if ((buffer[4] & 0x80) == 0) {
        _SEFOReleaseAppender(_FA.appender);
        return 0;
    }
    // Built completely before the current appender is released, so a bad appender record leaves
    // the current one in place.
    SEFOFileAppender* appender = nullptr;
    if (SEFOFileAppenderImportViaIPC(buffer + kLoggersHeader, length - kLoggersHeader, &appender) != 0) {
        say("SEFOLogImportViaIPC : ERROR06");
        return -1;
    }
    SEFOFileAppenderClearRolling(appender);
    _SEFOReleaseAppender(_FA.appender);
    _FA.appender = appender;
    return 0;
}

int SEFOLogHandlerExportViaIPC(SEFOLogHandler* handler, unsigned char* buffer, size_t* length) {
    if (handler == nullptr || length == nullptr) {
        say("SEFOLogHandlerExportViaIPC : ERROR01");
        return -1;
    }
    size_t firstSize = 0;
    size_t secondSize = 0;
    // Each appender record is preceded by a two-byte size, so it may be at most 65535 bytes, which
    // limits the path to 65440 characters.
    if (handler->first != nullptr &&
        (SEFOFileAppenderExportViaIPC(handler->first, nullptr, &firstSize) != 1 || firstSize > 0xffff)) {
        say("SEFOLogHandlerExportViaIPC : ERROR02");
        return -1;
    }
    if (handler->second != nullptr &&
        (SEFOFileAppenderExportViaIPC(handler->second, nullptr, &secondSize) != 1 || secondSize > 0xffff)) {
        say("SEFOLogHandlerExportViaIPC : ERROR03");
        return -1;
    }
    // One flags byte plus, for each appender present, its size prefix and record. A handler with
    // one appender and a 10-character path takes 1 + 2 + 105 = 108 bytes.
    const size_t expected =
        1 + (handler->first != nullptr ? 2 + firstSize : 0) + (handler->second != nullptr ? 2 + secondSize : 0);
    if (buffer == nullptr || *length < expected) {
        *length = expected;
        return 1;
    }
    unsigned char* p = buffer;
    uint8_t flags = 0;
    if (handler->toStdout) {
        flags |= 0x80;
    }
    if (handler->first != nullptr) {
        flags |= 0x40;
    }
    if (handler->second != nullptr) {
        flags |= 0x20;
    }
    put<uint8_t>(p, flags);
    const struct {
        SEFOFileAppender* appender;
        size_t size;
        const char* writeError;
    } parts[] = {{handler->first, firstSize, "SEFOLogHandlerExportViaIPC : ERROR04"},
                 {handler->second, secondSize, "SEFOLogHandlerExportViaIPC : ERROR06"}};
    for (const auto& part : parts) {
        if (part.appender == nullptr) {
            continue;
        }
        put<uint16_t>(p, static_cast<uint16_t>(part.size));
        // The appender's mutex is free between the size query and this call. Should the record
        // have grown, the export no longer fits and does not return 0; should it have shrunk, the
        // comparison with part.size catches it.
        size_t written = expected - size_t(p - buffer);
        if (SEFOFileAppenderExportViaIPC(part.appender, p, &written) != 0) {
            say(part.writeError);
            return -1;
        }
        if (written != part.size) {
            say("SEFOLogHandlerExportViaIPC : ERROR07");
            return -1;
        }
        p += written;
    }
    const size_t written = size_t(p - buffer);
    if (written != expected) {
        std::printf("SEFOLogHandlerExportViaIPC : ERROR05 : %u, %u\n", unsigned(written), unsigned(expected));
        std::fflush(stdout);
        return -1;
    }
    *length = written;
    return 0;
}

// The numbers are lent, not duplicated: the handler still owns them. A missing appender gives -1,
// which is what the receiving side expects in that place.
int SEFOLogHandlerExportViaIPCGetFileDescriptors(SEFOLogHandler* handler, int* firstFd, int* secondFd) {
    if (handler == nullptr || firstFd == nullptr || secondFd == nullptr) {
        say("SEFOLogHandlerExportViaIPC : ERROR01");
        return -1;
    }
    *firstFd = handler->first != nullptr ? handler->first->fd : -1;
    *secondFd = handler->second != nullptr ? handler->second->fd : -1;
    return 0;
}

int SEFOLogHandlerImportViaIPC(const unsigned char* buffer, size_t length, SEFOLogHandler** handlerOut) {
    if (buffer == nullptr || handlerOut == nullptr || length < 1) {
        return -1;
    }
    auto* handler = static_cast<SEFOLogHandler*>(std::calloc(1, sizeof(SEFOLogHandler)));
    if (handler == nullptr) {
        return -1;
    }
    const uint8_t flags = buffer[0];
    handler->toStdout = (flags & 0x80) ? 1 : 0;
    size_t offset = 1;
    // Same order as the export writes them: first, then second. A null entry marks an appender
    // that the flags say is absent and that has no bytes in the record.
    SEFOFileAppender** targets[] = {(flags & 0x40) ? &handler->first : nullptr,
                                    (flags & 0x20) ? &handler->second : nullptr};
    for (SEFOFileAppender** target : targets) {
        if (target == nullptr) {
            continue;
        }
        // The offset never passes length, since it starts at 1 and grows only after a check, so
        // this subtraction cannot wrap around.
        if (length - offset < 2) {
            releaseImported(handler);
            return -1;
        }
        const unsigned char* p = buffer + offset;
        const size_t size = get<uint16_t>(p);
        offset += 2;
        // The target is set only when the import succeeds, so after a failure the slot is still
        // null and the release sees just the appenders already built.
        if (length - offset < size || SEFOFileAppenderImportViaIPC(buffer + offset, size, target) != 0) {
            releaseImported(handler);
            return -1;
        }
        offset += size;
    }
    *handlerOut = handler;
    return 0;
}

int SEFOLogHandlerImportViaIPCSetFileDsecriptors(SEFOLogHandler* handler, int firstFd, int secondFd) {
    if (handler == nullptr) {
        return -1;
    }
    // A descriptor must be given exactly where there is an appender. With only a first appender,
    // (7, -1) is accepted while (7, 8) and (-1, -1) are refused, before anything is changed.
    const bool firstOk = handler->first != nullptr ? firstFd != -1 : firstFd == -1;
    const bool secondOk = handler->second != nullptr ? secondFd != -1 : secondFd == -1;
    if (!firstOk || !secondOk) {
        return -1;
    }
    SEFOFileAppender* appenders[] = {handler->first, handler->second};
    const int fds[] = {firstFd, secondFd};
    for (int i = 0; i < 2; ++i) {
        if (appenders[i] != nullptr && pthread_mutex_lock(&appenders[i]->mutex) == 0) {
            // The old value is overwritten without being closed, because after an import it is a
            // number from the sending process.
            appenders[i]->fd = fds[i];
            pthread_mutex_unlock(&appenders[i]->mutex);
        }
    }
    return 0;
}

}  // extern "C"
