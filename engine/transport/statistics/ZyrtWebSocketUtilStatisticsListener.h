#pragma once

#include <ctime>
#include <string>

namespace _zyr::util {
class ZyruStatisticsRecorderParameters;
}

namespace _zyr::transport {

class ZyrtWebSocketUtilStatistics;

// Receives the periodic samples of a WebSocket connection's statistics from its
// recorder. The application may supply one through the recorder parameters;
// otherwise the recorder writes the samples to a file itself.
class ZyrtWebSocketUtilStatisticsListener {
public:
    virtual ~ZyrtWebSocketUtilStatisticsListener() = default;

    // Names where the samples go; may be empty.
    virtual const std::string& getDestination() const = 0;
    // Called by each set-up of a recorder of the connection named by
    // identifier; answers whether this listener records from now on.
    virtual bool onSetup(const _zyr::util::ZyruStatisticsRecorderParameters& parameters,
                         const std::string& identifier) = 0;
    // One sample taken at the local time sampleTime plus sampleUsec
    // microseconds, with the sample before it and the microseconds between the
    // two. isFinal is set on a forced run: whatever the listener still holds
    // is to be written out now.
    virtual void onUpdate(struct tm* sampleTime, int sampleUsec, const ZyrtWebSocketUtilStatistics& current,
                          const ZyrtWebSocketUtilStatistics& previous, long long elapsedUsec, bool isFinal) = 0;
};

}  // namespace _zyr::transport
