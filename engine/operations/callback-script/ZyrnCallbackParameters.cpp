#include "engine/operations/callback-script/ZyrnCallbackParameters.h"

#include "engine/operations/statistics/ZyrnApplicationStatistics.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::node {

namespace {
const char* const CLAZZ = "_zyr::node::ZyrnCallbackParameters";
}

void ZyrnCallbackParameters::update(const std::string& scriptPath, bool homeIsolation, bool homeIsolationLogical,
                                    bool noSymbolicLink, uint16_t exitCode, const struct tm* start,
                                    const struct tm* end, const std::string& foreign, const std::string& username,
                                    const std::string& operationName, const std::string& parametersSavedPath,
                                    const std::string& outputSavedPath) {
    if (start == nullptr || end == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _scriptPath = scriptPath;
    _homeIsolation = homeIsolation;
    _homeIsolationLogical = homeIsolationLogical;
    _noSymbolicLink = noSymbolicLink;
    _exitCode = exitCode;
    _start = copyBrokenDownTime(*start);
    _end = copyBrokenDownTime(*end);
    _foreign = foreign;
    _username = username;
    _operationName = operationName;
    _parametersSavedPath = parametersSavedPath;
    _outputSavedPath = outputSavedPath;
}

void ZyrnCallbackParameters::queryExitCode(std::string& out) const {
    out = std::to_string(unsigned{_exitCode});
}

void ZyrnCallbackParameters::queryStartDateAndTime(std::string& out) const {
    out = toDateAndTimeText(_start, CLAZZ);
}

void ZyrnCallbackParameters::queryEndDateAndTime(std::string& out) const {
    out = toDateAndTimeText(_end, CLAZZ);
}

}  // namespace _zyr::node
