#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"

#include "engine/runtime/process/ZyrSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>
#include <new>

#include "engine/runtime/ZyruUserFolder.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"

namespace _zyr::util {

namespace {

const char* const CLAZZ = "_zyr::util::ZyruStatisticsRecorderDefaultParameters";

// Whether per-user statistics file names apply: only under privilege
// separation with per-user statistics logs switched on.
bool perUserStatisticsLogs() {
    return _zyr::_rt::ZyrSystem::usePrivilegeSeparation() &&
           _zyr::_rt::ZyrSystem::isStatLogPerUserInPrivilegeSeparation();
}

// The user's own folder (ZyruUserFolder: ".zyr" in the effective user's
// home directory), made owner-only when missing; SefoIOException when there
// is no home, or when what is there is no directory of this user's own (a
// link included).
std::string ownerOnlyZyrDirectory() {
    const std::string directory = ZyruUserFolder::path();
    if (directory.empty()) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "No home directory to keep the statistics in.");
    }
    const bool made = ::mkdir(directory.c_str(), S_IRWXU) == 0;
    if (!made && errno != EEXIST) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "The directory " + directory + " could not be made.");
    }
    struct stat status {};
    if (::lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        throw sefo::io::SefoIOException(
            CLAZZ, __LINE__, "The directory " + directory + " for statistics is not a directory of this user's own.");
    }
    return directory;
}

}  // namespace

ZyruStatisticsRecorderDefaultParameters::ZyruStatisticsRecorderDefaultParameters() = default;

ZyruStatisticsRecorderDefaultParameters::ZyruStatisticsRecorderDefaultParameters(const std::string& baseDestination)
    : _baseDestination(baseDestination) {}

ZyruStatisticsRecorderDefaultParameters::ZyruStatisticsRecorderDefaultParameters(const std::string& baseDestination,
                                                                                 const std::string& instanceSpecifier)
    : _baseDestination(baseDestination), _instanceSpecifier(instanceSpecifier) {}

ZyruStatisticsRecorderDefaultParameters::ZyruStatisticsRecorderDefaultParameters(const std::string& baseDestination,
                                                                                 bool multiRun,
                                                                                 const std::string& multiRunIdentifier)
    : _multiRun(multiRun), _multiRunIdentifier(multiRunIdentifier), _baseDestination(baseDestination) {}

ZyruStatisticsRecorderDefaultParameters::ZyruStatisticsRecorderDefaultParameters(
    const ZyruStatisticsRecorderDefaultParameters& other)
    : ZyruStatisticsRecorderParameters(other) {
    _copyInDeep(other);
}

ZyruStatisticsRecorderDefaultParameters& ZyruStatisticsRecorderDefaultParameters::operator=(
    const ZyruStatisticsRecorderDefaultParameters& other) {
    if (this != &other) {
        _destruct();
        ZyruStatisticsRecorderParameters::operator=(other);
        _copyInDeep(other);
    }
    return *this;
}

ZyruStatisticsRecorderDefaultParameters::~ZyruStatisticsRecorderDefaultParameters() {
    _destruct();
}

void ZyruStatisticsRecorderDefaultParameters::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, 231, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, 231);
}

void ZyruStatisticsRecorderDefaultParameters::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, 245, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, 245);
}

ZyruStatisticsRecorderParameters* ZyruStatisticsRecorderDefaultParameters::createClone() const {
    try {
        return new ZyruStatisticsRecorderDefaultParameters(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, 221, e);
    }
}

void ZyruStatisticsRecorderDefaultParameters::setApplicationRecording(bool record, bool rollingInFileSize,
                                                                      bool rollingInDatePattern,
                                                                      int64_t rollingFileSize, int32_t numberOfBackups,
                                                                      const std::string& datePattern) {
    _application =
        Recording{record, rollingInFileSize, rollingInDatePattern, rollingFileSize, numberOfBackups, datePattern};
}

void ZyruStatisticsRecorderDefaultParameters::setTransportRecording(bool record, bool rollingInFileSize,
                                                                    bool rollingInDatePattern, int64_t rollingFileSize,
                                                                    int32_t numberOfBackups,
                                                                    const std::string& datePattern) {
    _transport =
        Recording{record, rollingInFileSize, rollingInDatePattern, rollingFileSize, numberOfBackups, datePattern};
}

void ZyruStatisticsRecorderDefaultParameters::setSystemRecording(bool record, bool rollingInFileSize,
                                                                 bool rollingInDatePattern, int64_t rollingFileSize,
                                                                 int32_t numberOfBackups,
                                                                 const std::string& datePattern) {
    _system = Recording{record, rollingInFileSize, rollingInDatePattern, rollingFileSize, numberOfBackups, datePattern};
}

std::string ZyruStatisticsRecorderDefaultParameters::makeDestination(const std::string& name, bool perUser,
                                                                     bool omitInstance) const {
    return _makeDestination(name, perUser, omitInstance);
}

std::string ZyruStatisticsRecorderDefaultParameters::_makeDestination(const std::string& name, bool perUser,
                                                                      bool omitInstance) const {
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_baseDestination.empty()
                                                 ? _createDestinationInHome(name, perUser, omitInstance)
                                                 : _createDestinationUsingBaseDestination(name, perUser, omitInstance));
    return file->getPath();
}

_zyr::_rt::ZyrFile* ZyruStatisticsRecorderDefaultParameters::_createDestinationUsingBaseDestination(
    const std::string& name, bool perUser, bool omitInstance) const {
    std::unique_ptr<_zyr::_rt::ZyrFile> base(_zyr::_rt::ZyrFile::createInstance(_baseDestination));
    if (base->isRelative()) {
        std::string text = base->getPath();
        if (sefo::_rt::tcsncasecmp(text.c_str(), "./", 2) != 0) text.insert(0, "./");
        std::unique_ptr<_zyr::_rt::ZyrFile> relative(_zyr::_rt::ZyrFile::createInstance(text));
        base.reset(_zyr::_rt::ZyrFile::createInstance(relative->getAbsolutePath()));
    }
    std::unique_ptr<_zyr::_rt::ZyrFile> directory;
    std::string prefix;
    if (_multiRun) {
        directory.reset(base->createClone());
        prefix = _multiRunIdentifier + ".statistics";
    } else {
        directory.reset(base->createParent());
        prefix = base->getName();
    }
    static const char* const FAILED = "Creating a parent directory for statistics as a file was failed.";
    if (!directory) throw sefo::io::SefoIOException(CLAZZ, 619, FAILED);
    bool made = false;
    try {
        made = directory->mkdirs();
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::io::SefoIOException(CLAZZ, 619, FAILED, &e);
    }
    if (!made) throw sefo::io::SefoIOException(CLAZZ, 619, FAILED);
    return _zyr::_rt::ZyrFile::createInstance(directory->getPath(),
                                              _makeDestinationFilename(prefix, name, perUser, omitInstance));
}

_zyr::_rt::ZyrFile* ZyruStatisticsRecorderDefaultParameters::_createDestinationInHome(const std::string& name,
                                                                                      bool perUser,
                                                                                      bool omitInstance) const {
    const std::string directory = ownerOnlyZyrDirectory();
    std::string prefix;
    if (_multiRun) {
        prefix = _multiRunIdentifier + "." + ".statistics";
    } else {
        prefix = ".statistics";
    }
    return _zyr::_rt::ZyrFile::createInstance(directory, _makeDestinationFilename(prefix, name, perUser, omitInstance));
}

std::string ZyruStatisticsRecorderDefaultParameters::_makeDestinationFilename(const std::string& prefix,
                                                                              const std::string& name, bool perUser,
                                                                              bool omitInstance) const {
    std::string result = prefix + "." + name;
    if (!omitInstance && !_instanceSpecifier.empty()) result += "." + _instanceSpecifier;
    if (perUser && perUserStatisticsLogs()) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (uid != 0 || gid != 0) {
            result += "." + std::to_string(uid) + "_" + std::to_string(gid);
        }
    }
    return result;
}

void ZyruStatisticsRecorderDefaultParameters::_copyInDeep(const ZyruStatisticsRecorderDefaultParameters& other) {
    _multiRun = other._multiRun;
    _multiRunIdentifier = other._multiRunIdentifier;
    _baseDestination = other._baseDestination;
    _instanceSpecifier = other._instanceSpecifier;
    _application = other._application;
    _transport = other._transport;
    _transportAmountOfCache = other._transportAmountOfCache;
    _system = other._system;
    _channelIndex = other._channelIndex;
}

// Resets the numbers and flags; the texts stay until overwritten.
void ZyruStatisticsRecorderDefaultParameters::_destruct() {
    _multiRun = false;
    for (Recording* r : {&_application, &_transport, &_system}) {
        r->record = false;
        r->rollingInFileSize = false;
        r->rollingInDatePattern = false;
        r->rollingFileSize = 0;
        r->backups = 0;
    }
    _transportAmountOfCache = 0;
    _channelIndex = 0;
}

}  // namespace _zyr::util
