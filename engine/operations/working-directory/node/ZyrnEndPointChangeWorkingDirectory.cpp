#include "engine/operations/working-directory/node/ZyrnEndPointChangeWorkingDirectory.h"

#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <utility>

#include "engine/operations/statistics/ZyrnApplicationStatisticsGenerator.h"
#include "engine/operations/statistics/ZyrnApplicationStatisticsWriter.h"
#include "engine/operations/callback-script/ZyrnCallbackScript.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/session/ZyrpSession.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::node {

ZyrnEndPointChangeWorkingDirectory::ZyrnEndPointChangeWorkingDirectory(ZyrpSession* session, Intercepter* intercepter,
                                                                       std::unique_ptr<OperationHandler> handler,
                                                                       const ZyrnProperties& properties,
                                                                       bool acceptingSide, bool inSession)
    : ZyrnSessionOperationEndPoint(CLAZZ_, session, intercepter, acceptingSide, inSession),
      _operationHandler(std::move(handler)),
      _properties(properties) {}

ZyrnEndPointChangeWorkingDirectory::~ZyrnEndPointChangeWorkingDirectory() {
    _operationHandler.reset();
}

std::unique_ptr<ZyrnEndPointChangeWorkingDirectory> ZyrnEndPointChangeWorkingDirectory::buildInSession(
    ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
    const InitiatorProperties& properties, Listeners* listeners) {
    _zyr::util::ZyruStatisticsRecorderDefaultParameters parameters(
        properties.getStatisticsLogPath(), properties.isMultiRun(), properties.getMultiRunIdentifier());
    loadRecordingProperties(parameters, properties);
    if (listeners != nullptr)
        parameters.setApplicationStatisticsListener(listeners->getApplicationStatisticsListener());
    auto endPoint = std::make_unique<ZyrnEndPointChangeWorkingDirectory>(session, intercepter, std::move(handler),
                                                                         properties, false, true);
    endPoint->setupStatisticsRecording(parameters);
    return endPoint;
}

std::unique_ptr<ZyrnEndPointChangeWorkingDirectory> ZyrnEndPointChangeWorkingDirectory::buildInSession(
    ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
    const ZyrnResponderProperties& properties, bool sessionBorrowed) {
    return std::make_unique<ZyrnEndPointChangeWorkingDirectory>(session, intercepter, std::move(handler), properties,
                                                                true, sessionBorrowed);
}

std::unique_ptr<ZyrnEndPointChangeWorkingDirectory> ZyrnEndPointChangeWorkingDirectory::createInstance() {
    return std::make_unique<ZyrnEndPointChangeWorkingDirectory>(nullptr, nullptr, nullptr, ZyrnProperties(), false,
                                                                true);
}

void ZyrnEndPointChangeWorkingDirectory::_checkHandler() const {
    if (_operationHandler == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__, "No operation handler.");
}

uint16_t ZyrnEndPointChangeWorkingDirectory::getSequence() const {
    _checkHandler();
    return _operationHandler->getSequence();
}

void ZyrnEndPointChangeWorkingDirectory::execute() {
    start();
    shutdown();
}

void ZyrnEndPointChangeWorkingDirectory::shutdown() {
    _checkSess();
    _checkHandler();
    _finish();
}

bool ZyrnEndPointChangeWorkingDirectory::isWorking() {
    _checkSess();
    _runStatisticsRecording(false);
    return false;
}

void ZyrnEndPointChangeWorkingDirectory::abort(uint16_t reason, const ZyrnAbortOptions&) {
    _setAbortReason(reason);
    _finishAborted(reason, false);
}

void ZyrnEndPointChangeWorkingDirectory::queryStatistics(ZyrnPointStatistics& statistics) const {
    ZyrnEndPoint::queryStatistics(statistics);
    auto* own = dynamic_cast<ZyrnEndPointChangeWorkingDirectoryStatistics*>(&statistics);
    if (own != nullptr && _session != nullptr) own->getSessionStatistics().queryFrom(*_session);
}

void ZyrnEndPointChangeWorkingDirectory::printStatistics() const {
    ZyrnEndPointChangeWorkingDirectoryStatistics statistics;
    _printStatistics(*this, statistics);
}

void ZyrnEndPointChangeWorkingDirectory::_generateApplicationStatistics(bool flush) {
    struct tm startTime {};
    struct tm endTime {};
    int64_t elapsed = 0;
    if (_getStartTimeStatus() != 0 || !_runTimes(_getStartTime(), startTime, endTime, elapsed)) return;
    _checkSess();
    ZyrnApplicationStatisticsGenerator::generate(
        _applicationStatistics(), _callbackParameters, _session, _operationHandler.get(), _acceptingSide, false, false,
        "cwd", &startTime, &endTime, elapsed, getExitCode(), 0, 0, 0, 0, static_cast<int>(::getpid()), flush);
}

void ZyrnEndPointChangeWorkingDirectory::_recordApplicationStatistics() {
    ZyrnApplicationStatisticsWriter::writeEndPointRecord(_getStatisticsParameters(), _applicationStatistics());
    _onPostApplicationStatisticsRecorded();
}

void ZyrnEndPointChangeWorkingDirectory::_callback(const std::string& user, const std::string& home,
                                                   const std::string& pwd) {
    ZyrnCallbackScript::run(_callbackParameters, user, home, pwd);
}

}  // namespace _zyr::node
