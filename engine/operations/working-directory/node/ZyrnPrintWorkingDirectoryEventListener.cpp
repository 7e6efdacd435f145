#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectoryEventListener.h"

#include "sefo/_std/log.h"

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnPrintWorkingDirectoryEventListener";
}

void ZyrnPrintWorkingDirectoryDebugListener::onBegin() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "pwd %s on_begin ...", _side);
}

void ZyrnPrintWorkingDirectoryDebugListener::onCompleted() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "pwd %s on_completed ...", _side);
}

void ZyrnPrintWorkingDirectoryDebugListener::onFailed(uint16_t reason) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "pwd %s on_failed %04X ...", _side, reason);
}

}  // namespace _zyr::node
