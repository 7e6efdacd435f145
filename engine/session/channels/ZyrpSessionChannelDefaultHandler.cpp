#include "engine/session/channels/ZyrpSessionChannelDefaultHandler.h"

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/session/ZyrpAllocating.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "sefo/_std/log.h"

namespace _zyr::proto {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionChannelDefaultHandler";

unsigned index(const ZyrpSessionChannel* c) {
    return c->getIndex();
}
int primary(const ZyrpSessionChannel* c) {
    return c->isPrimary() ? 1 : 0;
}

// The transport and its descriptor as the start and shutdown lines name
// them.
void transportLabel(const ZyrpSessionChannel* c, const char*& name, int& descriptor) {
    name = "unknown";
    descriptor = -1;
    if (c->isConnected()) {
        if (c->isSocket()) {
            name = "tcp";
            descriptor = c->getSocket();
        } else if (c->isKelv()) {
            name = "kelv";
            descriptor = c->getKelvSocket();
        } else if (c->isWebSocket()) {
            name = "ws";
            descriptor = c->getWebSocket();
        }
    } else if (c->isLocalLoopback()) {
        name = "llb";
    }
}
}  // namespace

ZyrpSessionChannelDefaultHandler* ZyrpSessionChannelDefaultHandler::createInstance() {
    return allocating(CLAZZ, __LINE__, [] { return new ZyrpSessionChannelDefaultHandler(); });
}

void ZyrpSessionChannelDefaultHandler::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpSessionChannelDefaultHandler::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpSessionChannelDefaultHandler::onAuthenticateCompleted(const std::string& username) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "Authentication completed (username=%s).", username.c_str());
}

void ZyrpSessionChannelDefaultHandler::onSessionIdLoaded(uint16_t length, const uint8_t*) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "SESS_ID loaded (length=%u).", length);
}

void ZyrpSessionChannelDefaultHandler::onSecondaryChannelOptionLoaded(uint16_t option, uint16_t port, bool tcp,
                                                                      bool kelv, uint16_t kelvPort, bool wss, bool ws,
                                                                      const std::string& hostname) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_sch_loaded opts[%u, ports[%u, tcp[%d], kelv[%d, %u], wss[%d], ws[%d]], hostname[%s]].", option,
                  port, tcp, kelv, kelvPort, wss, ws, hostname.c_str());
}

void ZyrpSessionChannelDefaultHandler::onSecondaryChannelRegistered(ZyrpSessionChannel* channel, uint16_t port,
                                                                    bool tcp, bool kelv, uint16_t kelvPort, bool wss,
                                                                    bool ws, const std::string& hostname) {
    if (!channel->isSecondary()) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_sch_registered ch[%u, ports[%u, tcp[%d], kelv[%d, %u], wss[%d], ws[%d]], hostname[%s]].",
                  index(channel), port, tcp, kelv, kelvPort, wss, ws, hostname.c_str());
}

void ZyrpSessionChannelDefaultHandler::onConnected(ZyrpSessionChannel* channel, int tcp, int kelv, int webSocket) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_connected ch[%u, primary=%d, socket[tcp=%d, kelv=%d, ws/wss=%d]].",
                   index(channel), primary(channel), tcp, kelv, webSocket);
}

void ZyrpSessionChannelDefaultHandler::onConnectFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_connect_failed ch[%u, primary=%d] connect failed.", index(channel),
                  primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onTransportBindValidated(ZyrpSessionChannel* channel) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_transport_bind_validated ch[%u, primary=%d].", index(channel),
                   primary(channel));
}

bool ZyrpSessionChannelDefaultHandler::canBindTransport(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv,
                                                        uint16_t kelvPort, bool wss, bool ws) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__,
                   "can_bind_transport ch[%u, primary=%d, ports[%u, tcp[%d], kelv[%d, %u], wss[%d], ws[%d]].",
                   index(channel), primary(channel), port, tcp, kelv, kelvPort, wss, ws);
    return false;
}

void ZyrpSessionChannelDefaultHandler::onTransportBound(ZyrpSessionChannel* channel, uint16_t port, bool tcp, bool kelv,
                                                        uint16_t kelvPort, bool wss, bool ws) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__,
                   "on_transport_bound ch[%u, primary=%d, ports[%u, tcp[%d], kelv[%d, %u], wss[%d], ws[%d]].",
                   index(channel), primary(channel), port, tcp, kelv, kelvPort, wss, ws);
}

void ZyrpSessionChannelDefaultHandler::onTransportUnbound(ZyrpSessionChannel* channel, uint16_t port, bool tcp,
                                                          bool kelv, uint16_t kelvPort, bool wss, bool ws) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__,
                   "on_transport_unbound ch[%u, primary=%d, ports[%u, tcp[%d], kelv[%d, %u], wss[%d], ws[%d]].",
                   index(channel), primary(channel), port, tcp, kelv, kelvPort, wss, ws);
}

void ZyrpSessionChannelDefaultHandler::onNegotiated(ZyrpSessionChannel* channel) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_negotiated ch[%u, primary=%d].", index(channel), primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onNegotiateFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_negotiate_failed ch[%u, primary=%d] negotiate failed.", index(channel),
                  primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onSetup(ZyrpSessionChannel* channel) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_setup ch[%u, primary=%d].", index(channel), primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onSetupFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_setup_failed ch[%u, primary=%d] setup failed.", index(channel),
                  primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onStarted(ZyrpSessionChannel* channel) {
    const char* name;
    int descriptor;
    transportLabel(channel, name, descriptor);
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_started ready ch[%u, primary=%d, %s[%d], message[header=%d, content=%d], encryption=%d, "
                  "compression=%d].",
                  index(channel), primary(channel), name, descriptor, channel->canSendHeader(),
                  channel->canSendContent(), channel->worksWithEncryption(), channel->worksWithCompression());
}

void ZyrpSessionChannelDefaultHandler::onStartFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_start_failed ch[%u, primary=%d] start failed.", index(channel),
                  primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onShuttingDown(ZyrpSessionChannel* channel) {
    const char* name;
    int descriptor;
    transportLabel(channel, name, descriptor);
    float send = 0, encryption = 0, compression = 0;
    channel->queryPresentationStatistics(send, encryption, compression);
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_shutting_down terminated ch[%u, primary=%d, %s[%d], message[header=%d, content=%d [send=%f bps, "
                  "encryption=%f bps, compression=%f bps]].",
                  index(channel), primary(channel), name, descriptor, channel->canSendHeader(),
                  channel->canSendContent(), send, encryption, compression);
}

void ZyrpSessionChannelDefaultHandler::onShutdown(ZyrpSessionChannel* channel) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_shutdown ch[%u, primary=%d].", index(channel), primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onShutdownFailed(ZyrpSessionChannel* channel, const sefo::_rt::SefoException&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_shutdown_failed ch[%u, primary=%d] shutdown failed.", index(channel),
                  primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onJoined(ZyrpSessionChannel* channel) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_joined ch[%u, primary=%d].", index(channel), primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onTransportTimeoutSet(ZyrpSessionChannel* channel, uint32_t timeout) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_transport_timeout_set ch[%u, primary=%d, timeout=%u].", index(channel),
                   primary(channel), timeout);
}

void ZyrpSessionChannelDefaultHandler::onBandwidthManagementSet(ZyrpSessionChannel* channel, int64_t send,
                                                                int64_t receive, bool loadManager, bool disabled) {
    _SEFOVLogDebug(
        CLAZZ, 0, __LINE__,
        "on_bwmgt_set ch[%u, primary=%d, bwmgt=[send=%lld bps, recv=%lld bps, loadManager=%d, disabled=%d]].",
        index(channel), primary(channel), static_cast<long long>(send), static_cast<long long>(receive), loadManager,
        disabled);
}

void ZyrpSessionChannelDefaultHandler::onTransportStatisticsRecordingSetup(ZyrpSessionChannel* channel,
                                                                           const std::string& destination) {
    if (destination.empty()) return;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_transport_stat_recording_setup ch[%u, primary=%d, %s].", index(channel),
                   primary(channel), destination.c_str());
}

void ZyrpSessionChannelDefaultHandler::onCanSendContentDisabled(ZyrpSessionChannel* channel) {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "on_can_send_content_disabled ch[%u, primary=%d].", index(channel),
                   primary(channel));
}

void ZyrpSessionChannelDefaultHandler::onKelvCongCtrlModified(ZyrpSessionChannel* channel, const std::string& mode) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_kelv_cong_ctrl_modified ch[%u, primary=%d, mode=%s].", index(channel),
                  primary(channel), mode.c_str());
}

}  // namespace _zyr::proto
