#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::util {

// Which statistics are recorded, how their files roll, where they go and the
// channel whose transport statistics these are.
class ZyruStatisticsRecorderDefaultParameters : public ZyruStatisticsRecorderParameters {
public:
    ZyruStatisticsRecorderDefaultParameters();
    explicit ZyruStatisticsRecorderDefaultParameters(const std::string& baseDestination);
    ZyruStatisticsRecorderDefaultParameters(const std::string& baseDestination, const std::string& instanceSpecifier);
    ZyruStatisticsRecorderDefaultParameters(const std::string& baseDestination, bool multiRun,
                                            const std::string& multiRunIdentifier);
    ZyruStatisticsRecorderDefaultParameters(const ZyruStatisticsRecorderDefaultParameters& other);
    ZyruStatisticsRecorderDefaultParameters& operator=(const ZyruStatisticsRecorderDefaultParameters& other);
    ~ZyruStatisticsRecorderDefaultParameters() override;

    // Both refuse with ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    ZyruStatisticsRecorderParameters* createClone() const override;

    bool isMultiRun() const { return _multiRun; }
    const std::string& getMultiRunIdentifier() const { return _multiRunIdentifier; }
    const std::string& getBaseDestination() const { return _baseDestination; }
    const std::string& getInstanceSpecifier() const { return _instanceSpecifier; }

    bool isRecordApplicationStatistics() const { return _application.record; }
    bool isRecordApplicationStatisticsRollingInFileSize() const { return _application.rollingInFileSize; }
    bool isRecordApplicationStatisticsRollingInDatePattern() const { return _application.rollingInDatePattern; }
    int64_t getRecordApplicationStatisticsRollingFileSize() const { return _application.rollingFileSize; }
    int32_t getRecordApplicationStatisticsRollingFileSizeNumberOfBackups() const { return _application.backups; }
    const std::string& getRecordApplicationStatisticsRollingDatePattern() const { return _application.datePattern; }

    bool isRecordTransportStatistics() const { return _transport.record; }
    bool isRecordTransportStatisticsRollingInFileSize() const { return _transport.rollingInFileSize; }
    bool isRecordTransportStatisticsRollingInDatePattern() const { return _transport.rollingInDatePattern; }
    int64_t getRecordTransportStatisticsRollingFileSize() const { return _transport.rollingFileSize; }
    int32_t getRecordTransportStatisticsRollingFileSizeNumberOfBackups() const { return _transport.backups; }
    const std::string& getRecordTransportStatisticsRollingDatePattern() const { return _transport.datePattern; }
    int32_t getRecordTransportStatisticsAmountOfCache() const { return _transportAmountOfCache; }

    bool isRecordSystemStatistics() const { return _system.record; }
    bool isRecordSystemStatisticsRollingInFileSize() const { return _system.rollingInFileSize; }
    bool isRecordSystemStatisticsRollingInDatePattern() const { return _system.rollingInDatePattern; }
    int64_t getRecordSystemStatisticsRollingFileSize() const { return _system.rollingFileSize; }
    int32_t getRecordSystemStatisticsRollingFileSizeNumberOfBackups() const { return _system.backups; }
    const std::string& getRecordSystemStatisticsRollingDatePattern() const { return _system.datePattern; }

    void setApplicationRecording(bool record, bool rollingInFileSize, bool rollingInDatePattern,
                                 int64_t rollingFileSize, int32_t numberOfBackups, const std::string& datePattern);
    void setTransportRecording(bool record, bool rollingInFileSize, bool rollingInDatePattern, int64_t rollingFileSize,
                               int32_t numberOfBackups, const std::string& datePattern);
    void setSystemRecording(bool record, bool rollingInFileSize, bool rollingInDatePattern, int64_t rollingFileSize,
                            int32_t numberOfBackups, const std::string& datePattern);

    void setChannelIndex(uint16_t index) { _channelIndex = index; }
    uint16_t getChannelIndex() const { return _channelIndex; }

    // The path of the statistics file of the given name. A base destination
    // is a path prefix of the files (a directory in multi-run mode) and its
    // directory is created when missing (SefoIOException when it cannot be).
    // Without one the files go into ".zyr" in the user's home directory
    // (made owner-only when missing) under the prefix ".statistics".
    std::string makeDestination(const std::string& name, bool perUser, bool omitInstance) const;

protected:
    std::string _makeDestination(const std::string& name, bool perUser, bool omitInstance) const;
    _zyr::_rt::ZyrFile* _createDestinationUsingBaseDestination(const std::string& name, bool perUser,
                                                               bool omitInstance) const;
    _zyr::_rt::ZyrFile* _createDestinationInHome(const std::string& name, bool perUser, bool omitInstance) const;
    std::string _makeDestinationFilename(const std::string& prefix, const std::string& name, bool perUser,
                                         bool omitInstance) const;

    void _copyInDeep(const ZyruStatisticsRecorderDefaultParameters& other);
    void _destruct();

private:
    struct Recording {
        bool record = false;
        bool rollingInFileSize = false;
        bool rollingInDatePattern = false;
        int64_t rollingFileSize = 0;
        int32_t backups = 0;
        std::string datePattern;
    };

    bool _multiRun = false;
    std::string _multiRunIdentifier;
    std::string _baseDestination;
    std::string _instanceSpecifier;
    Recording _application;
    Recording _transport;
    int32_t _transportAmountOfCache = 0;
    Recording _system;
    uint16_t _channelIndex = 0;
};

}  // namespace _zyr::util
