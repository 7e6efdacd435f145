#include "engine/assembly/ZyrEngine.h"

#include "engine/protocol/security/versions/ZyrpProtocolVersionClientManager.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionServerManager.h"
#include "engine/runtime/ZyrEngineServices.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManager.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "engine/transport/kelv/kelv_env_func.h"

namespace _zyr::engine {

namespace {

using _zyr::transport::ZyrtBandwidthManager;

void setupBandwidthBuckets(bool useProcessSeparation, bool processSeparationInitialized) {
    ZyrtBandwidthManager::s_setup(true, useProcessSeparation, processSeparationInitialized);
    ZyrtBandwidthManager::s_setup(false, useProcessSeparation, processSeparationInitialized);
}

void teardownBandwidthBuckets() {
    ZyrtBandwidthManager::s_teardown(false);
    ZyrtBandwidthManager::s_teardown(true);
}

void resetBandwidthBuckets() noexcept {
    ZyrtBandwidthManager::s_resetProcessShared(false);
    ZyrtBandwidthManager::s_resetProcessShared(true);
}

// An accepting server answers the versions a client offers; a client checks
// the one the server chose.
_zyr::_rt::ZyrVersionNegotiator* createVersionManager(bool daemon) {
    if (daemon) return _zyr::proto::ZyrpProtocolVersionServerManager::createInstance();
    return _zyr::proto::ZyrpProtocolVersionClientManager::createInstance();
}

}  // namespace

void installEngineServices() {
    _zyr::_rt::ZyrEngineServices services;
    services.setupSharedBlocks = setupBandwidthBuckets;
    services.teardownSharedBlocks = teardownBandwidthBuckets;
    services.resetSharedBlocks = resetBandwidthBuckets;
    services.setKelvVerbose = kelv_global_set_verbose;
    services.createVersionNegotiator = createVersionManager;
    services.initTlsOptions = _zyr::transport::ZyrtWebSocketUtil::_init_openssl_options;
    _zyr::_rt::ZyrEngineServices::install(services);
}

}  // namespace _zyr::engine
