#pragma once
// The receiving side's output (ZyrdtTransferOutput): besides what both sides
// write, the destination's line of the callback script's parameter file and
// the server's lines for deleted entries. A local copy's receiving half
// writes no out-format lines: its sending half names every file already.
// One per transfer, owned by the manager.
#include <cstdint>
#include <string>

#include "engine/transfer/output/ZyrdtTransferOutputListenerImpl.h"
#include "engine/transfer/responder/output/ZyrdrTransferOutputListener.h"

namespace _zyr::driver::transfer::responder {

class ZyrdrTransferOutputListenerImpl : public ZyrdtTransferOutputListenerImpl<ZyrdrTransferOutputListener> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::responder::ZyrdrTransferOutputListenerImpl";

    ZyrdrTransferOutputListenerImpl();
    ~ZyrdrTransferOutputListenerImpl() override = default;

    // Once, before any event; as ZyrdtTransferOutput::_setup, and loopBack
    // for a local copy.
    void setup(uint32_t numberOfSources, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
               SEFOLogHandler* callbackResult, const std::string& remoteEndPoint, const std::string& loginUser,
               bool scpStyle, const std::string& outFormat, bool loopBack);

    void onSourceDetermined(uint32_t index, const std::string& source, uint16_t reason,
                            const std::string& normalizedSource) override;
    void onDestinationDetermined(const std::string& destination, uint16_t reason,
                                 const std::string& normalizedDestination) override;
    void onParametersDetermined(const ZyrdtrProperties& properties) override;

    void onFileWriteFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                             const std::string& normalizedPath, const std::string& specifier, bool directoryEnter,
                             bool directoryExit, int64_t size, int64_t resumePosition,
                             int64_t writtenPosition) override;
    void onConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence, const std::string& path) override;

    void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                             const std::string& normalizedPath, const std::string& specifier, bool deleted) override;
    void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string& normalizedPath, const std::string& specifier) override;
    void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                         const std::string& normalizedPath, const std::string& specifier) override;
};

}  // namespace _zyr::driver::transfer::responder
