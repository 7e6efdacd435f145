// The socket utility's bandwidth: the grants its sends and receives wait
// for, the exemptions of a cancel or suspension, and what they owe after.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>

#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtSocketUtilUse.h"
#include "sefo/_std/log.h"

namespace _zyr::transport {

namespace {

// The longest silence, in seconds, a debt of bandwidth may hold a
// connection to: a longer one would look like a dead peer to the other
// end's time-out.
constexpr long long MOST_DEBT_SECONDS = 4;
// A receiving exemption reads ahead of the limit at most what it carries in
// an eighth of a second (this shift of a second's bytes, a byte at least) of
// what the session has not forgiven: the other transfers' data comes on the
// same connections as the cancelled one's, and a cancel whose end took
// seconds let theirs in unlimited for as long.
constexpr int MOST_RECEIVE_LEAD_SHIFT = 3;

// A caller granted nothing waits for the bucket's next interval, or less
// when an exemption ends the wait (done). Polled at 1 to 16 ms, a reader came
// back up to 16 ms after its interval had begun.
template <class Done>
void waitForGrant(const ZyrtBandwidthManagedChannelContext& channel, std::mutex& mutex, std::condition_variable& wake,
                  Done done) {
    const long long micros = channel.microsecondsToRefill();
    std::unique_lock<std::mutex> held(mutex);
    wake.wait_for(held, std::chrono::microseconds(micros), done);
}

}  // namespace

// What an exemption moves is owed to the buckets: once it ends, the debt is
// paid with the first grants, before anything more moves, so that the limit
// holds over the exemption and what follows it (a suspended transfer's
// resume, the other transfers beside a cancelled download) and the
// exemption only moves bytes earlier; up to what the limit carries in
// MOST_DEBT_SECONDS. The sending side owes what it is granted, all of which
// it sends; the receiving side owes what it reads of a grant the exemption
// gave (exempted tells it), since a read takes only what has come, and reads
// ahead only up to the lead (MOST_RECEIVE_LEAD_SHIFT) of what the session
// has not forgiven as the exempt operation's (forgiveReceived), the message
// being read aside: beyond, each grant it pays back lets as much more in,
// at the limit's pace.
int ZyrtSocketUtil::_acquire(ZyrtBandwidthManagedChannelContext& channel, size_t count, bool receiving, bool* exempted,
                             bool waits) {
    const int wanted = static_cast<int>(std::min<size_t>(count, INT_MAX));
    std::atomic<int64_t>& debt = receiving ? _rxDebt : _txDebt;
    const std::atomic<bool>& exemption = receiving ? _receiveExempt : _bandwidthExempt;
    const auto exempt = [&] {
        if (!exemption.load(std::memory_order_acquire)) return false;
        const long long limit = channel.getLimitationInForce();
        const long long lead = std::max<long long>((limit >> 3) >> MOST_RECEIVE_LEAD_SHIFT, 1);
        return !receiving || limit <= 0 || debt.load() - _rxMessageOwed - _rxPreviousOwed < lead;
    };
    // A closed socket's calls wait for no grant: they fail on it at once,
    // where at a limit of nothing they, and the close waiting for them,
    // would wait for ever.
    const auto closed = [this] { return _sock.load() == -1; };
    const auto done = [&] { return closed() || exempt(); };
    for (;;) {
        if (closed()) return wanted;
        if (exempt()) {
            if (exempted != nullptr) {
                *exempted = true;
            } else {
                _owe(debt, wanted, channel.getLimitationInForce());
            }
            return wanted;
        }
        const int64_t owed = debt.load();
        if (owed > 0) {
            const int paid = channel.acquire(static_cast<int>(std::min<int64_t>(owed, INT_MAX)));
            debt -= paid;
            if (paid > 0) continue;
        } else {
            const int granted = channel.acquire(wanted);
            if (granted > 0) return granted;
        }
        if (!waits) return 0;
        waitForGrant(channel, _grantMutex, _grantWake, done);
    }
}

void ZyrtSocketUtil::_owe(std::atomic<int64_t>& debt, int64_t bytes, long long limit) {
    if (limit <= 0) return;
    // The session's receiving stages forgive from their own threads.
    const int64_t most = (limit >> 3) * MOST_DEBT_SECONDS;
    int64_t owed = debt.load();
    while (!debt.compare_exchange_weak(owed, std::min<int64_t>(owed + bytes, most))) {}
}

void ZyrtSocketUtil::forgiveReceived(int64_t bytes) {
    if (bytes <= 0 || !_receiveExempt.load(std::memory_order_acquire)) return;
    int64_t owed = _rxDebt.load();
    do {
        if (owed <= 0) return;
    } while (!_rxDebt.compare_exchange_weak(owed, std::max<int64_t>(owed - bytes, 0)));
    { std::lock_guard<std::mutex> held(_grantMutex); }
    _grantWake.notify_all();
}

long long ZyrtSocketUtil::limit_tx_in_force() const {
    if (_bandwidthManagementDisabled) return -1;
    return _txChannel.getLimitationInForce();
}

void ZyrtSocketUtil::setBandwidthExempt(bool exempt) {
    {
        // Under the wait's mutex, so that a wait that has just found no
        // exemption cannot miss the wake.
        std::lock_guard<std::mutex> held(_grantMutex);
        _bandwidthExempt.store(exempt, std::memory_order_release);
    }
    _grantWake.notify_all();
}

void ZyrtSocketUtil::setReceiveBandwidthExempt(bool exempt) {
    {
        std::lock_guard<std::mutex> held(_grantMutex);
        _receiveExempt.store(exempt, std::memory_order_release);
    }
    _grantWake.notify_all();
}

void ZyrtSocketUtil::setBandwidthManagement(long long sendLimit, long long recvLimit,
                                            ZyrtBandwidthManagedChannelContext* sessionSend,
                                            ZyrtBandwidthManagedChannelContext* sessionRecv, bool loadManager,
                                            bool disable) {
    _SEFOLogDebug(_clazz, 0, __LINE__,
                  "setup_bwmgt conn send=%lld, recv=%lld, sess[send=%lld, recv=%lld], load_mgt=%d, disable=%d",
                  sendLimit, recvLimit, sessionSend != nullptr ? sessionSend->getLimitation() : -1LL,
                  sessionRecv != nullptr ? sessionRecv->getLimitation() : -1LL, loadManager ? 1 : 0, disable ? 1 : 0);
    for (ZyrtBandwidthManagedChannelContext* channel : {&_txChannel, &_rxChannel}) {
        if (loadManager) {
            channel->loadManager();
        } else {
            channel->unloadManager();
        }
    }
    _txChannel.setParentBandwidthManagement(sessionSend);
    _txChannel.setBandwidthManagement(sendLimit);
    _rxChannel.setParentBandwidthManagement(sessionRecv);
    _rxChannel.setBandwidthManagement(recvLimit);
    _sendLimit = sendLimit;
    _recvLimit = recvLimit;
    _loadManager = loadManager;
    _bandwidthManagementDisabled = disable;
    // What an exemption sent under a higher limit is owed at most as long
    // as under the new one: paid at the new rate in full, a suspension at
    // 8 MiB/s held every message of the session behind it for minutes
    // once the limit was lowered to a few KiB a second.
    for (const bool receiving : {false, true}) {
        const long long limit = (receiving ? _rxChannel : _txChannel).getLimitationInForce();
        const int64_t most = limit > 0 ? (limit >> 3) * MOST_DEBT_SECONDS : 0;
        std::atomic<int64_t>& debt = receiving ? _rxDebt : _txDebt;
        int64_t owed = debt.load();
        while (owed > most && !debt.compare_exchange_weak(owed, most)) {}
    }
    // What the receiving thread was granted and has yet to read is kept up
    // to an interval's budget of the limit it was granted under or of the
    // new one, whichever is larger: granted without a limit, it is a whole
    // read's worth, which a limit of a few KiB a second would carry for a
    // minute. Dropped whole, a WebSocket reader whose limit swung twenty
    // times a second read a third of the higher value: each read takes
    // only what the ring holds, a moment of the limit, and the rest of
    // every grant went with the next change.
    const long long receiving = _rxChannel.getLimitationInForce();
    const auto budget = [](long long limit) -> int64_t {
        return limit > 0 ? (limit >> 3) >> ZyrtBandwidthManagedChannelContext::INTERVAL_COUNT_SHIFT_ : 0;
    };
    const int64_t kept = std::max(budget(_recvLimitInForce.exchange(receiving)), budget(receiving));
    _recvCreditKept = _recvCreditVoid ? std::min(_recvCreditKept.load(), kept) : kept;
    _recvCreditVoid = true;
    // What the transport reads ahead on its own stops at the new limit's
    // measure now, not at the receiving thread's next read: an idle reader
    // waits in its call, and a WebSocket ring took in 10 MiB of a download
    // that began meanwhile, all of it then read as what came before the
    // limit.
    if (disable || receiving <= 0) return;
    try {
        Use use(*this, __LINE__, "No socket is bound at setBandwidthManagement.");
        _sys_stop_reading_ahead(use.sock(), receiving);
    } catch (const io::ZyrtIOException&) {
        // Closed meanwhile: nothing reads ahead any more.
    }
}

void ZyrtSocketUtil::queryBandwidthManagement(long long& sendLimit, long long& recvLimit, bool& loadManager,
                                              bool& disable) const {
    sendLimit = _sendLimit;
    recvLimit = _recvLimit;
    loadManager = _loadManager;
    disable = _bandwidthManagementDisabled;
}

}  // namespace _zyr::transport
