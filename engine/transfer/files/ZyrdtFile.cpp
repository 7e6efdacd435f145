#include "engine/transfer/files/ZyrdtFile.h"

#include "engine/operations/VuriException.h"
#include "engine/transfer/files/ZyrdtLinkReferent.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtFile";

// A value of the file's own block; a missing one becomes the driver's
// exception with the block's as cause.
template <class Get>
auto ownValue(int line, Get get) {
    try {
        return get();
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, line, &e, static_cast<uint16_t>(0));
    }
}

}  // namespace

ZyrdtFile::ZyrdtFile(std::string specifier, uint64_t fileSize, uint32_t sequence, uint32_t sourceIndex,
                     bool directoryEnter, bool directoryExit, bool includesSourceDirectoryName)
    : _specifier(std::move(specifier)),
      _sequence(sequence),
      _sourceIndex(sourceIndex),
      _sizeFixed(true),
      _fileSize(fileSize),
      _directoryEnter(directoryEnter),
      _directoryExit(directoryExit),
      _includesSourceDirectoryName(includesSourceDirectoryName) {}

ZyrdtFile::ZyrdtFile(std::string specifier, _zyr::_rt::ZyrFile&& file, uint32_t sequence, uint32_t sourceIndex,
                     bool symlinkAsLink, bool directoryEnter, bool directoryExit, bool includesSourceDirectoryName)
    : VuriOperationFile(std::move(file)),
      _specifier(std::move(specifier)),
      _sequence(sequence),
      _sourceIndex(sourceIndex),
      _derefSymlink(!symlinkAsLink),
      _directoryEnter(directoryEnter),
      _directoryExit(directoryExit),
      _includesSourceDirectoryName(includesSourceDirectoryName) {
    // Asked of the file as it was given, not of this record's own answers.
    const _zyr::_rt::ZyrFile& given = *this;
    const bool sentAsLink = symlinkAsLink && given.isSymlink();
    if (!sentAsLink && !leadsNowhere(given) && given.isFile(false)) _fileSize = given.ZyrFile::length();
}

ZyrdtFile::~ZyrdtFile() = default;

uint64_t ZyrdtFile::length() const {
    if (_sizeFixed && !isSubstantial()) return _fileSize;
    try {
        return VuriOperationFile::length();
    } catch (const sefo::_rt::SefoException&) {
        if (leadsNowhere(*this)) return 0;
        throw;
    }
}

void ZyrdtFile::readFileAttributes(uint32_t type) {
    const sefo::io::SefoFile& file = _getFile();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "read_fattrs %s derefSymlink %d ...", file.getPath().c_str(),
                  _derefSymlink ? 1 : 0);
    try {
        file.readAttributes(_attributes, _derefSymlink, type);
    } catch (const sefo::_rt::SefoException&) {
        // A link that leads nowhere is sent as the link itself.
        if (!_derefSymlink || !leadsNowhere(file)) throw;
        _updateDerefSymlink(false);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "read_fattrs re_read_without_dereference");
        file.readAttributes(_attributes, false, type);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "read_fattrs read %d, len=%zu, data=%p", _attributes.getType(),
                  _attributes.getLength(), static_cast<const void*>(_attributes.getBufferPtr()));
}

uint16_t ZyrdtFile::getMode() const {
    return ownValue(__LINE__, [this] { return _attributes.getMode(); });
}
uint32_t ZyrdtFile::getUID() const {
    return ownValue(__LINE__, [this] { return _attributes.getUID(); });
}
uint32_t ZyrdtFile::getGID() const {
    return ownValue(__LINE__, [this] { return _attributes.getGID(); });
}
int64_t ZyrdtFile::getATime(struct timespec* out) const {
    return ownValue(__LINE__, [this, out] { return _attributes.getATime(out); });
}
int64_t ZyrdtFile::getMTime(struct timespec* out) const {
    return ownValue(__LINE__, [this, out] { return _attributes.getMTime(out); });
}
int64_t ZyrdtFile::getCTime(struct timespec* out) const {
    return ownValue(__LINE__, [this, out] { return _attributes.getCTime(out); });
}
int64_t ZyrdtFile::getSize() const {
    return ownValue(__LINE__, [this] { return static_cast<int64_t>(_attributes.getSize()); });
}
uint32_t ZyrdtFile::getWinAttributes() const {
    return ownValue(__LINE__, [this] { return _attributes.getWinAttributes(); });
}

void ZyrdtFile::setCounterFileStat(std::string path, int64_t size, int64_t lastModified) {
    _counterPath = std::move(path);
    _counterSize = size;
    _counterLastModified = lastModified;
    _hasCounterFileStat = true;
}

void ZyrdtFile::setCounterFileAttributes(uint8_t type, uint16_t length, const uint8_t* bytes) {
    _counterAttributes.reset();
    _counterAttributes.reset(sefo::io::SefoFileAttributes::createInstance(type, bytes, length));
}

const sefo::io::SefoFileAttributes& ZyrdtFile::_counterBlock(int line) const {
    if (!_counterAttributes) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_counterAttributes;
}

uint16_t ZyrdtFile::getCounterFileMode() const {
    return _counterBlock(__LINE__).getMode();
}
uint32_t ZyrdtFile::getCounterFileUID() const {
    return _counterBlock(__LINE__).getUID();
}
uint32_t ZyrdtFile::getCounterFileGID() const {
    return _counterBlock(__LINE__).getGID();
}
int64_t ZyrdtFile::getCounterFileATime(struct timespec* out) const {
    return _counterBlock(__LINE__).getATime(out);
}
int64_t ZyrdtFile::getCounterFileMTime(struct timespec* out) const {
    return _counterBlock(__LINE__).getMTime(out);
}
int64_t ZyrdtFile::getCounterFileCTime(struct timespec* out) const {
    return _counterBlock(__LINE__).getCTime(out);
}
uint32_t ZyrdtFile::getCounterFileWinAttributes() const {
    return _counterBlock(__LINE__).getWinAttributes();
}

void ZyrdtFile::setCounterFileAnalysisInformation(uint8_t type, uint16_t length, const uint8_t* bytes) {
    _counterAnalysis.reset();
    _counterAnalysis.reset(session::VuriTransferFileAnalysisInfo::createInstance(type, bytes, length));
}

const session::VuriTransferFileAnalysisInfo& ZyrdtFile::_counterAnalysisInfo(int line) const {
    if (!_counterAnalysis) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_counterAnalysis;
}

void ZyrdtFile::queryCounterFileAnalysisInformationItemChanges(uint8_t* out) const {
    _counterAnalysisInfo(__LINE__).queryItemChanges(out);
}
uint16_t ZyrdtFile::getCounterFileAnalysisInformationChecksumLength() const {
    return _counterAnalysisInfo(__LINE__).getChecksumLength();
}
const uint8_t* ZyrdtFile::getCounterFileAnalysisInformationChecksumPtr() const {
    return _counterAnalysisInfo(__LINE__).getChecksumPtr();
}

void ZyrdtFile::setWrittenPosition(int64_t position) {
    if (position < 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _writtenPosition = position;
}

void ZyrdtFile::addWrittenPosition(int64_t delta) {
    if (delta < 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    if (_writtenPosition == MAXIMUM_WRITTEN_POSITION_ || MAXIMUM_WRITTEN_POSITION_ - _writtenPosition < delta) {
        _writtenPosition = MAXIMUM_WRITTEN_POSITION_;
        _noteWrittenMaximum();
        return;
    }
    _writtenPosition += delta;
}

void ZyrdtFile::_noteWrittenMaximum() {
    if (_writtenPositionMaximumReported) return;
    _writtenPositionMaximumReported = true;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "A written position of a file '%s' is reached to the maximum.",
                 _specifier.c_str());
}

void ZyrdtFile::_updateDerefSymlink(bool deref) {
    _derefSymlink = deref;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "update_deref_symlink done (deref_symlink=%d)", deref ? 1 : 0);
}

}  // namespace _zyr::driver::transfer
