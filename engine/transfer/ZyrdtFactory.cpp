#include "engine/transfer/ZyrdtFactory.h"

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/ZyrdtResponder_.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer {

namespace {

template <class Half, class Load>
void loadHalf(std::unique_ptr<Half>* out, Load load) {
    try {
        *out = load();
    } catch (const sefo::_rt::SefoSecurityException& e) {
        throw VuriException(ZyrdtFactory::CLAZZ_, __LINE__, &e, ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
    } catch (const sefo::_rt::SefoRuntimeException& e) {
        throw VuriException(ZyrdtFactory::CLAZZ_, __LINE__, &e, 0);
    } catch (const sefo::_rt::SefoStdException& e) {
        throw VuriException(ZyrdtFactory::CLAZZ_, __LINE__, &e, 0);
    }
    if (*out == nullptr) throw sefo::_rt::SefoNullPointerException(ZyrdtFactory::CLAZZ_, __LINE__);
}

}  // namespace

void ZyrdtFactory::loadDriver(std::unique_ptr<session::ZyrdtSessionDriver> driver,
                              const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
                              std::unique_ptr<ZyrdtInitiator_>* initiator,
                              std::unique_ptr<ZyrdtResponder_>* responder) {
    if (driver == nullptr || initiator == nullptr || responder == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    }
    if (driver->isInitiator()) {
        loadHalf(initiator, [&] { return ZyrdtInitiator_::load(std::move(driver), properties, converter); });
    } else {
        loadHalf(responder, [&] { return ZyrdtResponder_::load(std::move(driver), properties, converter); });
    }
}

}  // namespace _zyr::driver::transfer
