#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriOwningSideOutput.h"

namespace _zyr::driver::listraw::initiator {

// What the accepting side of a raw listing writes: its query-type switch
// and options ("OPT query_type yes|no", "OPT options %s") and its paths
// ("FILE %s", or "FILE%u %s" for two or more) to the callback script's
// parameter file, and, on a server with a file-operation log, a
// time-stamped line of each path listed. Every text a peer gave has its
// control characters escaped.
class ZyrdiListRawOutput : public VuriOwningSideOutput {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::initiator::ZyrdiListRawOutputListenerImpl";

    ZyrdiListRawOutput() : VuriOwningSideOutput(CLAZZ_) {}

    void parametersDetermined(bool queryType, const std::string& options) const;
    void fileDetermined(uint32_t index, const std::string& path) const;
    void filePerforming(const std::string& path) const;
};

}  // namespace _zyr::driver::listraw::initiator
