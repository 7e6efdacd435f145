#pragma once
// The sending side's output (ZyrdtTransferOutput): besides what both sides
// write, the sources' lines of the callback script's parameter file and the
// server's line for each file read. One per transfer, owned by the manager.
#include <cstdint>
#include <string>

#include "engine/transfer/output/ZyrdtTransferOutputListenerImpl.h"
#include "engine/transfer/initiator/output/ZyrdiTransferOutputListener.h"

namespace _zyr::driver::transfer::initiator {

class ZyrdiTransferOutputListenerImpl : public ZyrdtTransferOutputListenerImpl<ZyrdiTransferOutputListener> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::initiator::ZyrdiTransferOutputListenerImpl";

    ZyrdiTransferOutputListenerImpl();
    ~ZyrdiTransferOutputListenerImpl() override = default;

    // Once, before any event; as ZyrdtTransferOutput::_setup.
    void setup(uint32_t numberOfSources, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
               SEFOLogHandler* callbackResult, const std::string& remoteEndPoint, const std::string& loginUser,
               bool scpStyle, const std::string& outFormat);

    void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override;
    void onDestinationDetermined(const std::string& host, uint16_t port, const std::string& path) override;
    void onParametersDetermined(const ZyrdtiProperties& properties) override;

    void onFileReadFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                            const std::string& normalizedPath, const std::string& specifier, bool directoryEnter,
                            bool directoryExit) override;
    void onFileWriteFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                             const std::string& normalizedPath, const std::string& specifier, int64_t size,
                             int64_t resumePosition, int64_t writtenPosition) override;

    void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                             const std::string& specifier, bool hasSourceIndex, uint32_t sourceIndex) override;
    void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string& specifier, bool hasSourceIndex, uint32_t sourceIndex) override;
    void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                         const std::string& specifier, bool hasSourceIndex, uint32_t sourceIndex) override;
};

}  // namespace _zyr::driver::transfer::initiator
