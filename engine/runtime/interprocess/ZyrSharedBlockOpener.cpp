/*
 * Obtains a shared memory object by one of two routes and hands it to the caller. The initial
 * process gets a newly named block; any other process first tries to create the block under the
 * inherited name and attaches to it if it already exists. Both routes end in checkMapping, with a
 * guard owning the object until the check has passed. Foundation exceptions caught on the way are
 * rethrown under the caller's class name.
 */
#include "engine/runtime/interprocess/ZyrSharedBlockOpener.h"

#include <cerrno>
#include <memory>

#include "engine/runtime/interprocess/ZyrInterProcessUtility.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/io/SefoSharedMemoryObjectCreationParameters.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::_rt {

using sefo::io::SefoSharedMemoryObject;

namespace {

// Checks that the mapping can hold the caller's block.
void checkMapping(const char* clazz, SefoSharedMemoryObject* object, uint64_t size) {
    if (object->mapped() == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__);
    // A mapping longer than requested is accepted; only a shorter one is refused.
    if (object->mappedLength() < size) {
        throw sefo::_rt::SefoRuntimeException(clazz, __LINE__, "The shared memory block is too small.");
    }
}

}  // namespace

ZyrSharedBlockOpener::Opening ZyrSharedBlockOpener::open(const char* clazz, const std::string& base, std::string& name,
                                                         bool initial, uint64_t size) {
    Opening result;
    if (initial) {
        std::string fresh;
        try {
            result.object = _zyr::ipc::ZyrInterProcessUtility::createSharedMemoryObject(base, size, fresh);
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__, &e);
        } catch (const sefo::_rt::SefoException& e) {
            throw sefo::_rt::SefoRuntimeException(clazz, __LINE__, &e);
        }
        // Deletes the object if checkMapping throws; release() below passes ownership to the
        // caller.
        std::unique_ptr<SefoSharedMemoryObject> guard(result.object);
        checkMapping(clazz, result.object, size);
        // The caller's name changes only after the mapping has passed, so a failed creation leaves
        // it as it was.
        name = std::move(fresh);
        result.created = true;
        guard.release();
        return result;
    }

    try {
        _zyr::ipc::ZyrInterProcessUtility::generateSharedName(name, base, false);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__, &e);
    }
    sefo::io::param::SefoSharedMemoryObjectCreationParameters params;
    params.setReadWrite(true);
    params.setCreateIfNotFound(true);
    // Exclusive creation is what makes created reliable: an existing block shows up as EEXIST
    // instead of being opened silently.
    params.setFailIfAlreadyExists(true);
    try {
        result.object = SefoSharedMemoryObject::createInstance(name, params, size);
        result.created = true;
    } catch (const sefo::_rt::SefoStdException& e) {
        // EEXIST is the one error let through. It leaves result.object null, which selects the
        // attach step below.
        if (e.getErrorCode() != EEXIST) throw sefo::_rt::SefoRuntimeException(clazz, __LINE__, &e);
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::_rt::SefoRuntimeException(clazz, __LINE__, &e);
    }
    if (result.object == nullptr) {
        sefo::io::param::SefoSharedMemoryObjectCreationParameters existing;
        existing.setReadWrite(true);
        try {
            // Length 0 is passed here, so the caller's size is enforced only by checkMapping
            // afterwards.
            result.object = SefoSharedMemoryObject::createInstance(name, existing, 0);
        } catch (const sefo::_rt::SefoException& e) {
            throw sefo::_rt::SefoRuntimeException(clazz, __LINE__, &e);
        }
    }
    std::unique_ptr<SefoSharedMemoryObject> guard(result.object);
    checkMapping(clazz, result.object, size);
    guard.release();
    return result;
}

}  // namespace _zyr::_rt
