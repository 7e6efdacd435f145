// The socket utility's life, its system calls over a TCP socket, and what it
// tells of its connection and records of it; its sending, receiving,
// closing, time-outs, bandwidth and the TCP socket's sizing each have a
// file of their own (ZyrtSocketUtil*.cpp).
#include "engine/transport/ZyrtSocketUtil.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/transport/ZyrtSocketUtilUse.h"
#include "engine/transport/ZyrtUtility.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtil";

// The address of one end of sock; false when the socket is not connected,
// not a socket, or a local one (a socket pair), whose ends have no address
// and port.
bool readAddress(int sock, bool peer, sockaddr_storage& address) {
    socklen_t size = sizeof(address);
    const int result = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &size)
                            : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
    if (result == 0) return address.ss_family != AF_UNIX;
    // These errors mean that there is no address to tell, which each caller treats in its own way;
    // other failures are thrown from here.
    if (errno == ENOTCONN || errno == ENOTSOCK || errno == EBADF) return false;
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
}

std::string addressText(int sock, bool peer) {
    sockaddr_storage address{};
    if (!readAddress(sock, peer, address)) return std::string();
    return ZyrtUtility::getSocketAddressAndPortAsString(address);
}

// Where addressText answers a missing address with an empty string, a port has no such value, so
// an unconnected socket, a closed descriptor or a socket pair ends in SefoStdException with
// ENOTCONN.
unsigned short addressPort(int sock, bool peer) {
    sockaddr_storage address{};
    if (!readAddress(sock, peer, address)) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, ENOTCONN);
    return ZyrtUtility::getSocketAddressPort(address);
}

ZyrtSocketUtil::Recording tcpRecording(int sock) {
    auto statistics = std::make_unique<ZyrtSocketUtilStatistics>();
    statistics->setSocket(sock);
    // The recorder gets the bare address of the statistics. Moving the owning pointers leaves the
    // object where it is, and the members' order in the class destroys the recorder before the
    // statistics.
    auto recorder = std::make_unique<ZyrtSocketUtilStatisticsRecorder>();
    recorder->setMasterStatistics(statistics.get());
    return {std::move(statistics), std::move(recorder)};
}

}  // namespace

const std::string ZyrtSocketUtil::SET_TIMEO_LABEL_ = "for transfer";

const ZyrtSocketUtil::Texts ZyrtSocketUtil::TCP_TEXTS_ = {CLAZZ, "tcp", "socket",
                                                          "Socket error in receiving on a socket."};

// Delegates the common set-up and then turns on what only some streams have. Once the delegated
// constructor has returned, the object counts as constructed: an exception thrown further down,
// such as from loading the description, runs the destructor, which by default closes the
// descriptor.
ZyrtSocketUtil::ZyrtSocketUtil(int sock) : ZyrtSocketUtil(sock, tcpRecording(sock), TCP_TEXTS_) {
    _gathers = true;
    _followsPace = true;
    _learnsAhead = true;
    _set_nodelay(sock);
    _follow_drain(sock);
    // A virtual call in a constructor reaches this class's own version, so this loads the TCP
    // names. A stream over another transport uses the other constructor and loads its description
    // itself.
    _loadTransportEndPointDescription();
}

ZyrtSocketUtil::ZyrtSocketUtil(int sock, Recording recording, const Texts& texts)
    : _clazz(texts.clazz),
      _texts(texts),
      _statistics(std::move(recording.statistics)),
      _recorder(std::move(recording.recorder)) {
    _sendBuffer.init(BUFFER_SIZE_);
    _recvBuffer.init(BUFFER_SIZE_);
    _txChannel.setInbound(false);
    _rxChannel.setInbound(true);
    // Stored last: if a step before it throws, no destructor runs for this object and the
    // descriptor still belongs to the caller.
    _sock = sock;
}

// By now virtual calls reach the TCP versions, and _sys_close would hand a foreign handle to the
// system's close. A subclass with its own kind of handle must therefore call _closeOnDestruction
// in its own destructor, while its overrides are still in force.
ZyrtSocketUtil::~ZyrtSocketUtil() {
    // A subclass has closed its handle in its own destructor already.
    _closeOnDestruction();
    delete _recordingParameters;
}

void ZyrtSocketUtil::setDeadline(std::chrono::steady_clock::time_point deadline) noexcept {
    // One atomic number can be replaced while other threads check it. The clock's zero time point
    // is stored as 0, which _checkDeadline reads as no deadline.
    _deadline.store(std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count());
}

void ZyrtSocketUtil::_checkDeadline() const {
    const int64_t deadline = _deadline.load();
    if (deadline == 0) return;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The deadline itself already counts as passed: with 5000000000 stored, a call at 4999999999
    // ns goes on and one at 5000000000 ns throws.
    if (now < deadline) return;
    _SEFOLogInfo(_clazz, 0, __LINE__, "A transport was timed out (sock=%d, past its deadline).", _sock.load());
    throwIO(_clazz, __LINE__, "A transport on a socket was timed out.");
}

void ZyrtSocketUtil::_closeOnDestruction() {
    if (_closeOnDestruct) s_just_close();
}

ssize_t ZyrtSocketUtil::_sys_send(int sock, const uint8_t* data, size_t count, int flags) {
    // Without MSG_NOSIGNAL, sending to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process; with it the call fails with EPIPE and the error can be handled.
    return ::send(sock, data, count, flags | MSG_NOSIGNAL);
}

ssize_t ZyrtSocketUtil::_sys_recv(int sock, uint8_t* data, size_t count, int flags) {
    return ::recv(sock, data, count, flags);
}

void ZyrtSocketUtil::_sys_shutdown(int sock) {
    // Ending both directions wakes threads blocked in send or receive. A failure is only logged,
    // since the descriptor can still be closed afterwards.
    if (::shutdown(sock, SHUT_RDWR) != 0) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "close in_error (sock=%d, errno=%d)", sock, errno);
    }
}

int ZyrtSocketUtil::_sys_close(int sock) {
    return ::close(sock);
}

int ZyrtSocketUtil::_sys_set_timeout(int sock, unsigned int timeout, unsigned int specified, int* error) {
    return _set_timeout(sock, timeout, specified, SET_TIMEO_LABEL_, error);
}

int ZyrtSocketUtil::_sys_set_short_recv_timeout(int sock, unsigned int timeout) {
    return _set_short_recv_timeout(sock, timeout, SET_TIMEO_LABEL_);
}

unsigned short ZyrtSocketUtil::_sys_sockport(int sock) const {
    return _get_sockport(sock);
}

bool ZyrtSocketUtil::_sys_progressed(int /*sock*/) {
    return false;
}

void ZyrtSocketUtil::_loadTransportEndPointDescription() {
    const int sock = getSock();
    _protoName = _get_protoname();
    _localName = _get_sockname(sock);
    _peerName = _get_peername(sock);
}

void ZyrtSocketUtil::queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& peer) {
    // An empty name means that the last load found none, so all three are read again; complete
    // names are served from the copies without a system call. A socket pair never has addresses
    // and is asked each time.
    if (_protoName.empty() || _localName.empty() || _peerName.empty()) _loadTransportEndPointDescription();
    protocol = _protoName;
    local = _localName;
    peer = _peerName;
}

std::string ZyrtSocketUtil::_get_sockname(int sock) {
    return addressText(sock, false);
}

std::string ZyrtSocketUtil::_get_peername(int sock) {
    return addressText(sock, true);
}

unsigned short ZyrtSocketUtil::_get_sockport(int sock) {
    return addressPort(sock, false);
}

unsigned short ZyrtSocketUtil::_get_peerport(int sock) {
    return addressPort(sock, true);
}

void ZyrtSocketUtil::setupStatisticsRecording(uint32_t interval,
                                              const _zyr::util::ZyruStatisticsRecorderParameters& parameters) {
    _recorder->setupStatisticsRecording(interval, parameters);
    // Cloned before the old copy is deleted, because parameters may be that very copy, obtained
    // from getStatisticsRcordingParameters. If cloning throws, the old copy also stays in place.
    _zyr::util::ZyruStatisticsRecorderParameters* copy = parameters.createClone();
    delete _recordingParameters;
    _recordingParameters = copy;
}

uint32_t ZyrtSocketUtil::getStatisticsRecordingInterval() {
    return _recorder->getStatisticsRecordingInterval();
}

bool ZyrtSocketUtil::runStatisticsRecording(struct timeval* next, bool force) {
    return _recorder->runStatisticsRecording(next, force);
}

void ZyrtSocketUtil::teardownStatisticsRecording() {
    // The kept parameters are not dropped here, so they can still be asked for after the recording
    // has ended.
    _recorder->teardownStatisticsRecording();
}

const std::string& ZyrtSocketUtil::getStatisticsRecordingDestination() const {
    return _recorder->getStatisticsRecordingDestination();
}

// The object keeps ownership: the pointer holds until the next set-up or the destruction of this
// object, whichever comes first.
const _zyr::util::ZyruStatisticsRecorderParameters* ZyrtSocketUtil::getStatisticsRcordingParameters() const {
    if (_recordingParameters == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
    return _recordingParameters;
}

void ZyrtSocketUtil::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    // Does not return: it logs and throws ZyrInterProcessException, and the filter is left
    // untouched.
    refuseHandOver(_clazz, __LINE__);
}

void ZyrtSocketUtil::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(_clazz, __LINE__);
}

}  // namespace _zyr::transport
