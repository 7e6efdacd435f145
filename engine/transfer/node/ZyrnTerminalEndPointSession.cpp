// What the terminal passes on to its session: privilege and process
// separation, secondary channels, the transport and its statistics.
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/login/VuriLoginSessionOperationHandler.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"
#include "engine/transfer/node/ZyrnTerminalEndPointStatistics.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = ZyrnTerminalEndPoint::CLAZZ_;
}  // namespace

void ZyrnTerminalEndPoint::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrnTerminalEndPoint::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
}

void ZyrnTerminalEndPoint::queryStatistics(ZyrnPointStatistics& statistics) const {
    ZyrnEndPoint::queryStatistics(statistics);
    auto* terminal = dynamic_cast<ZyrnTerminalEndPointStatistics*>(&statistics);
    if (terminal != nullptr && _session != nullptr) terminal->getSessionStatistics().queryFrom(*_session);
}

void ZyrnTerminalEndPoint::printStatistics() const {
    ZyrnTerminalEndPointStatistics statistics;
    _printStatistics(*this, statistics);
}

void ZyrnTerminalEndPoint::notifyKelvCongestionMode(const std::string& mode) {
    _checkSess();
    _session->notifyKelvCongestionMode(mode);
}

void ZyrnTerminalEndPoint::performPrivilegeSeparation() {
    _checkSess();
    _session->performPrivilegeSeparation();
    _onPostPrivilegeSeparationPerformed();
}

void ZyrnTerminalEndPoint::performSessionNegotiationAfterPrivilegeSeparation() {
    _checkSess();
    try {
        _session->negotiateAfterPrivilegeSeparation(_loginHandler, true);
    } catch (const _zyr::transport::io::ZyrtIOException& e) {
        throw ZyrnException(CLAZZ, __LINE__, &e);
    } catch (const _zyr::proto::ZyrpException& e) {
        throw ZyrnException(CLAZZ, __LINE__, &e);
    }
}

void ZyrnTerminalEndPoint::revertPrivilegeSeparation() {
    _checkSess();
    _session->revertPrivilegeSeparation();
    _onPostPrivilegeSeparationReverted();
}

void ZyrnTerminalEndPoint::createPerformProcessSeparation(int& processId) {
    _checkSess();
    _session->createPerformProcessSeparation(processId);
}

void ZyrnTerminalEndPoint::onProcessSeparationFinished() {
    _checkSess();
    _session->onProcessSeparationFinished();
    _onPostProcessSeparationPerformed();
}

void ZyrnTerminalEndPoint::waitForProcessTerminated() {
    _checkSess();
    _session->waitForProcessTerminated();
}

void ZyrnTerminalEndPoint::unbindTransport() {
    if (_session != nullptr) _session->unbindTransport();
}

void ZyrnTerminalEndPoint::closeTransport() {
    if (_session != nullptr) _session->closeTransport();
}

bool ZyrnTerminalEndPoint::isTransportClosed() {
    return _session != nullptr && _session->isTransportClosed();
}

const _zyr::proto::ZyrpSessionIdentifier* ZyrnTerminalEndPoint::getSessionIdentifier() const {
    _checkSess();
    return _session->getIdentifier();
}

void ZyrnTerminalEndPoint::waitForTransportBoundOnSecondaryChannelCluster() {
    _checkSess();
    _session->waitForTransportBoundOnSecondaryChannelCluster();
}

void ZyrnTerminalEndPoint::bindTransportOnSecondaryChannels(_zyr::transport::ZyrtTxCtrlEndPoint* endPoint,
                                                            uint16_t index, void* encrypted, size_t encryptedLength,
                                                            void* mac, size_t macLength) {
    _checkSess();
    if (endPoint == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _session->bindTransportOnSecondaryChannels(endPoint, index, static_cast<const uint8_t*>(encrypted), encryptedLength,
                                               static_cast<const uint8_t*>(mac), macLength);
}

void ZyrnTerminalEndPoint::setupBoundTransportOnSecondaryChannels(uint16_t index) {
    _checkSess();
    _session->setupBoundTransportOnSecondaryChannels(index);
}

}  // namespace _zyr::node
