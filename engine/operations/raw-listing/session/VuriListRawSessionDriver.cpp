#include "engine/operations/raw-listing/session/VuriListRawSessionDriver.h"

#include "engine/operations/driver/VuriTextOperationDriverTables.h"

namespace _zyr::driver::listraw::session {

using _zyr::driver::_session::VuriTextOperationDriverTables;

_ZFMP_SESS_DRIVER* VuriListRawInitiatorSessionDriver::createDriverHandle(VuriListRawInitiatorSessionAdapter* adapter) {
    return VuriTextOperationDriverTables::sending<VuriListRawInitiatorSessionAdapter, CLAZZ_>(adapter);
}

_ZFMP_SESS_DRIVER* VuriListRawResponderSessionDriver::createDriverHandle(VuriListRawResponderSessionAdapter* adapter) {
    return VuriTextOperationDriverTables::receiving<VuriListRawResponderSessionAdapter, CLAZZ_>(adapter);
}

}  // namespace _zyr::driver::listraw::session
