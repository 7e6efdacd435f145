#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"

struct SEFOLogHandler;

namespace _zyr::_rt {
class ZyrFile;
}
namespace _zyr::proto {
class ZyrpSessionProperties;
}

namespace _zyr::driver {
class VuriDocumentRoots;
}

namespace _zyr::driver::_session {

class VuriSessionOperationHandler;

// What a driver half reads of its session: the settings negotiated for it,
// the user and directories, the callback-script resources and the document
// roots' access checks. The operation's endpoint makes one per operation; it
// owns the operation's driver table (freed with free) and refers to the
// session properties, the operation's session handler and the session's
// document roots. Each operation's driver adds its own getters and answers
// the questions about the side it runs on.
class VuriSessionDriver {
public:
    using DOC_ACC_TYPE = VuriDocumentRoot::DOC_ACC_TYPE;
    using DOC_RJT_REASON = VuriDocumentRoot::DOC_RJT_REASON;

    VuriSessionDriver() = default;
    // Nothing is owned but the table set later. Without document roots of
    // its own the driver is bounded by the session's; only a session that
    // configured none grants every access.
    VuriSessionDriver(_zyr::proto::ZyrpSessionProperties* properties, VuriSessionOperationHandler* handler,
                      VuriDocumentRoots* documentRoots = nullptr);
    VuriSessionDriver(const VuriSessionDriver&) = delete;
    VuriSessionDriver& operator=(const VuriSessionDriver&) = delete;
    virtual ~VuriSessionDriver();

    virtual const _ZFMP_SESS_DRIVER* getSessionDriverHandle() const { return _handle; }
    // Each getter below reads the session properties; without them it
    // throws SefoIllegalStateException.
    virtual uint8_t getProtocolVersion() const;
    virtual uint8_t getProtocolVersionNumber() const;
    virtual uint8_t getProtocolVersionRevised() const;
    virtual bool isNoApplicationIO() const;
    virtual uint32_t getNoApplicationIONumberOfFiles() const;
    virtual uint64_t getNoApplicationIOFileSize() const;
    virtual bool isNoApplicationIOUsingSpecialDevices() const;
    virtual bool isNoApplicationIOReadingDevZero() const;
    virtual bool isNoApplicationIOReadingDevZeroViaMmap() const;
    virtual uint32_t getNoApplicationIOTimeToMeasureInSec() const;
    virtual uint16_t getCharacterTransferEncoding() const;
    virtual uint8_t getMessageDigestAlgorithm() const;
    virtual uint16_t getMessageDigestLengthInBits() const;
    virtual uint8_t getCompressorAlgorithm() const;
    virtual uint16_t getCompressorLevel() const;
    virtual bool isContentCompression() const;
    virtual uint8_t getBlockCipherTransformation() const;
    virtual bool isContentSecurity() const;
    virtual const uint8_t* getSharedKeyPtr() const;
    // The caller takes the key bytes over.
    virtual uint8_t* takeSharedKeyPtr();
    virtual uint16_t getSharedKeyLength() const;
    virtual uint64_t getBufferSize() const;
    virtual const std::string& getUsername() const;
    virtual const std::string& getUserHomeDirectory() const;
    virtual const std::string& getWorkingDirectory() const;
    virtual void setWorkingDirectory(const std::string& path);
    virtual bool isUserDirecotryFallbackAvailable() const = 0;
    virtual bool isUsingCallbackScript() const;
    virtual const std::string& getCallbackScriptDataStorePath() const;
    // The callback group below asks the operation handler, which must be set.
    virtual const std::string& getCallbackScriptParameterSavedPath() const;
    virtual const std::string& getCallbackScriptOutputSavedPath() const;
    // Not owned; valid after prepareCallbackResources.
    virtual SEFOLogHandler* getCallbackScriptParameterOutputLogHandler() const;
    virtual SEFOLogHandler* getCallbackScriptOutputOutputLogHandler() const;
    virtual void prepareCallbackResources();
    virtual bool hasUnixUserPermissioin() const;
    virtual uint32_t getUnixUserPermissioinUID() const;
    virtual uint32_t getUnixUserPermissioinGID() const;
    virtual bool isApplyUserPermission() const;
    virtual bool isUsingSessionSecurity() const = 0;
    virtual bool isServer() const = 0;
    virtual bool isAvailableForInteraction() const = 0;
    virtual bool isUsingPrivilegeSeparation() const = 0;
    virtual void queryTransportEndPointDescription(std::string& proto, std::string& local,
                                                   std::string& foreign) const = 0;
    virtual void queryLoginUsernameDescription(std::string& text) const = 0;
    // The document roots' checks; canonical takes effect only when the
    // operation validates document points in canonical form. Both need the
    // operation handler.
    virtual bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical);
    // The same with where the file lies kept in held (VuriDocumentRoots).
    bool acquire(const _zyr::_rt::ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical,
                 std::optional<VuriDocumentRoot::CheckedPath>& held,
                 const VuriDocumentRoot::ResolvedByCaller& resolved = {});
    virtual bool acquire(const _zyr::_rt::ZyrFile& first, const _zyr::_rt::ZyrFile& second, DOC_RJT_REASON& reason,
                         bool canonical);
    // Opens a file that acquire granted beneath the document root holding
    // it; the descriptor is the caller's. Failures throw SefoIOException.
    virtual int openBeneath(const _zyr::_rt::ZyrFile& file, int flags, mode_t mode, bool canonical);
    // Whether document roots bound the operation's paths.
    virtual bool hasDocumentRoots() const;
    // The roots that bound the operation; null when there are none.
    VuriDocumentRoots* getDocumentRoots() const { return _roots(); }

protected:
    // Takes the table over; a previous one is freed.
    void _setSessionDriverHandle(_ZFMP_SESS_DRIVER* handle);
    _zyr::proto::ZyrpSessionProperties* _sessionProperties() const;
    VuriSessionOperationHandler* _operationHandler() const;
    // The same, null when the driver was given none.
    VuriSessionOperationHandler* _operationHandlerOrNull() const { return _handler; }

private:
    // The roots that bound the operation; null when there are none.
    VuriDocumentRoots* _roots() const;

    _zyr::proto::ZyrpSessionProperties* _properties = nullptr;
    _ZFMP_SESS_DRIVER* _handle = nullptr;
    VuriSessionOperationHandler* _handler = nullptr;
    VuriDocumentRoots* _documentRoots = nullptr;
};

}  // namespace _zyr::driver::_session
