#include "engine/operations/mkd/VuriMakeDirectoryResponder.h"

#include "engine/operations/VuriException.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::mkd {

using R = _zyr::proto::msg::ZyrpReasonCodes;
using S = VuriMakeDirectoryStates;

void VuriMakeDirectoryResponder::queryStatistics(VuriMakeDirectoryResponderStatistics& statistics) const {
    _queryStatistics(statistics);
    statistics.update(_manager.getNumberOfDirectoriesCompleted(), _manager.getNumberOfDirectoriesRejected(),
                      _manager.getNumberOfDirectoriesError());
}

void VuriMakeDirectoryResponder::notifyFileRequest(const VuriMakeDirectoryRequest& request) {
    _isReady();
    if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    if (!request.notify) throw VuriException(CLAZZ_, __LINE__, uint16_t{0});
    // A report of a directory still in flight is the peer's repetition: the
    // directory is answered once, and the record the other threads hold is
    // never touched from here.
    auto made = std::make_unique<VuriMakeDirectoryDirectory>(request.sequence, request.sourceIndex, request.path);
    if (!_manager.putNewDirectory(made.get())) return;
    VuriMakeDirectoryDirectory* directory = made.release();
    directory->created = request.created;
    directory->parentCreated = request.parentCreated;
    directory->alreadyExists = request.alreadyExists;
    // Every report is accepted first; one with a reason is answered by
    // nobody.
    _manager.notifyDirectoryAccepted(directory);
    if (request.reason != 0) {
        _manager.finishDirectory(directory, S::REJECTED_, request.reason);
        return;
    }
    // Told before the responder can take it.
    _manager.notifyDirectoryNotifying(directory);
    _manager.toAnswer().offer(directory);
}

}  // namespace _zyr::driver::mkd
