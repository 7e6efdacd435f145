#include "engine/tools-api/_mod/ZyrLibraryManager.h"

#include <memory>

#include "engine/tools-api/ZyrCommand.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::_mod {

std::mutex ZyrLibraryManager::MUTEX_;
ZyrLibraryManager* ZyrLibraryManager::MAN_ = nullptr;

void ZyrLibraryManager::s_startUp() {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (MAN_ == nullptr) MAN_ = _spi::ZyrSpiUtility::allocate<ZyrLibraryManager>(CLAZZ_);
}

void ZyrLibraryManager::s_cleanUp() {
    std::unique_ptr<ZyrLibraryManager> gone;
    {
        std::lock_guard<std::mutex> hold(MUTEX_);
        if (MAN_ == nullptr) return;
        MAN_->_abortTransactions(REASON_CLEAN_UP_, true);
        gone.reset(MAN_);
        MAN_ = nullptr;
    }
}

void ZyrLibraryManager::s_register(terminal::ZyrTerminal* terminal) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (MAN_ == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    MAN_->_terminals.insert(terminal);
}

void ZyrLibraryManager::s_unregister(terminal::ZyrTerminal* terminal) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (MAN_ != nullptr) MAN_->_terminals.erase(terminal);
}

void ZyrLibraryManager::s_register(command::ZyrCommand* command) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (MAN_ == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    MAN_->_commands.insert(command);
}

void ZyrLibraryManager::s_unregister(command::ZyrCommand* command) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (MAN_ != nullptr) MAN_->_commands.erase(command);
}

void ZyrLibraryManager::s_abort(uint16_t reason) {
    std::lock_guard<std::mutex> hold(MUTEX_);
    if (MAN_ != nullptr) MAN_->_abortTransactions(reason, false);
}

namespace {

template <class Live>
void abortEach(const std::set<Live*>& live, uint16_t reason, bool hard) {
    for (Live* one : live) {
        try {
            if (hard) {
                one->abort(reason);
            } else {
                one->onAbort(reason);
            }
        } catch (const sefo::_rt::SefoException& e) {
            _spi::ZyrSpiUtility::logCaught(ZyrLibraryManager::CLAZZ_, __LINE__, "%s", e);
        }
    }
}

}  // namespace

void ZyrLibraryManager::_abortTransactions(uint16_t reason, bool hard) {
    abortEach(_commands, reason, hard);
    abortEach(_terminals, reason, hard);
}

}  // namespace zyr::_mod
