#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace sefo::_rt {
class SefoException;
}
namespace zyr {
class ZyrLogRollingConfiguration;
}
namespace zyr::_prop {
class ZyrOperationProperties;
class ZyrTransferProperties;
}  // namespace zyr::_prop
namespace _zyr::node {
class ZyrnException;
class ZyrnInitiatorProperties;
class ZyrnInitiatorTransferProperties;
class ZyrnPoint;
class ZyrnProperties;
}  // namespace _zyr::node

namespace zyr {
class ZyrLogRollingConfiguration;
}

namespace zyr::_spi {

// The rules every service object shares: how a caught failure or an
// endpoint's own state becomes a reason, the reasons' texts, the exit code
// of a reason, which reasons are I/O failures of the session, how a side is
// described in output lines, and the names of digests and ciphers.
class ZyrSpiUtility {
public:
    static constexpr const char* CLAZZ_ = "zyr::_spi::ZyrSpiUtility";

    // A new T owned by the caller; running out of memory is SefoStdException
    // naming clazz.
    template <class T, class... Arguments>
    static T* allocate(const char* clazz, Arguments&&... arguments) {
        try {
            return new T(std::forward<Arguments>(arguments)...);
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(clazz, __LINE__, e);
        }
    }

    // The reason of the exception's direct cause when that is exactly a
    // protocol or a driver exception, logged with its text; otherwise the
    // set-up failure, after "Building a point was failed. %s".
    static uint16_t toReason(const _zyr::node::ZyrnException& failure);
    // The endpoint's own reason when it has one; else the endpoint (when
    // there is one) is aborted with the fallback, which is the reason.
    static uint16_t toReason(_zyr::node::ZyrnPoint* point, uint16_t fallback);
    // What the reason means to a user, null for a reason without a text.
    static const char* reasonText(uint16_t reason);
    static void logReason(uint16_t reason);
    static void logReason(uint16_t reason, const sefo::_rt::SefoException& failure);
    static uint8_t toExitCode(uint16_t reason);
    static bool isIOErrorReason(uint16_t reason);
    // "host:port:path", "host:port" for an empty path, the path alone without
    // a host: the same text the result-record file holds.
    static std::string getPathDescription(const std::string& host, uint16_t port, const std::string& path);
    // The node names of digest ids 0 to 12 and crypt ids 0 to 21; another id
    // is SefoIllegalArgumentException.
    static std::string toDigestMethod(int32_t id);
    static std::string toCryptMethod(int32_t id);
    // The settings every operation shares into its node settings; the
    // run-until deadline only when withRunUntil.
    static void setupOperation(const _prop::ZyrOperationProperties& properties,
                               _zyr::node::ZyrnInitiatorProperties& node, bool withRunUntil = true);
    // How the application and the transport statistics logs roll.
    static void setupRollingConfiguration(const ZyrLogRollingConfiguration& application,
                                          const ZyrLogRollingConfiguration& transport,
                                          _zyr::node::ZyrnProperties& node);
    // A transfer's two sides, its destination, its sources in order and its
    // modes, from their public bases (copy 1, overwrite 11, fail action 21)
    // to the framework's from 0.
    static void setupTransferTarget(const _prop::ZyrTransferProperties& properties,
                                    _zyr::node::ZyrnInitiatorTransferProperties& node);
    // Logs a caught failure under tag: INFO with its messages, or DEBUG with
    // its whole text when the threshold is DEBUG or lower.
    static void logCaught(const char* tag, int32_t line, const char* format, const sefo::_rt::SefoException& e);
};

}  // namespace zyr::_spi
