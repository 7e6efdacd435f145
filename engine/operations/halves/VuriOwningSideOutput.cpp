#include "engine/operations/halves/VuriOwningSideOutput.h"

#include "engine/operations/VuriFileOperationLog.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/driver/VuriSessionDriver.h"
#include "engine/runtime/logging/ZyrFileOperationLogHandler.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver {

SEFOLogHandler* VuriOwningSideOutput::_fetchFileOperationLog() const {
    return _rt::ZyrSystem::s_getFileOperationLogHandler();
}

void VuriOwningSideOutput::setup(uint32_t numberOfPaths, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
                                 SEFOLogHandler* callbackResult, const std::string& remotePeer,
                                 const std::string& user) {
    _numberOfPaths = numberOfPaths;
    _fileOperation = _fetchFileOperationLog();
    if (_fileOperation != nullptr && output != nullptr) throw sefo::_rt::SefoIllegalArgumentException(_clazz, __LINE__);
    _output = output;
    _parameter = callbackParameter;
    _result = callbackResult;
    _remotePeer = remotePeer;
    _user = user;
}

void VuriOwningSideOutput::setupFor(const _session::VuriSessionDriver& driver, uint32_t numberOfPaths,
                                    SEFOLogHandler* output, const _zyr::proto::ZyrpSessionOperationHandler& handler) {
    std::string proto;
    std::string local;
    std::string peer;
    std::string user;
    driver.queryTransportEndPointDescription(proto, local, peer);
    driver.queryLoginUsernameDescription(user);
    setup(numberOfPaths, output, handler.getCallbackScriptParameterOutputLogHandler(),
          handler.getCallbackScriptOutputOutputLogHandler(), peer, user);
}

void VuriOwningSideOutput::_write(SEFOLogHandler* handler, const std::string& line) const {
    _SEFOOLog(handler, _clazz, 0, __LINE__, "%s", line.c_str());
}

void VuriOwningSideOutput::_writeParameterPath(const char* head, uint32_t index, const std::string& path) const {
    if (_parameter == nullptr) return;
    std::string line = head;
    if (_numberOfPaths >= 2) line += std::to_string(index);
    _write(_parameter, line + " " + VuriSafeName::escape(path));
}

void VuriOwningSideOutput::_writeFileOperation(const std::string& text) const {
    std::string stamp;
    if (!VuriFileOperationLog::stamp(stamp)) return;
    _write(_fileOperation,
           stamp + " " + VuriSafeName::escape(_remotePeer) + " " + VuriSafeName::escape(_user) + " " + text);
}

}  // namespace _zyr::driver
