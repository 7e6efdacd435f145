#pragma once

#include <cstddef>
#include <cstdint>

namespace _zyr::driver::transfer {

// One piece of a file in flight, or an operation without data (a directory,
// link or device to create, a directory entered or left). The data and the
// chunk's own digest are not owned here: each side's chunk class owns and
// frees them. The whole-file digest, carried by the last chunk of a file, is
// copied in.
class ZyrdtDataChunk {
public:
    static constexpr size_t FILE_HASH_CAPACITY_ = 256;

    ZyrdtDataChunk() = default;
    virtual ~ZyrdtDataChunk() = default;
    ZyrdtDataChunk(const ZyrdtDataChunk&) = delete;
    ZyrdtDataChunk& operator=(const ZyrdtDataChunk&) = delete;

    virtual void setFileSequence(uint32_t sequence) { _fileSequence = sequence; }
    virtual uint32_t getFileSequence() const { return _fileSequence; }
    virtual void setSourceInfo(uint64_t offset, size_t size) {
        _sourceInfoOffset = offset;
        _sourceInfoSize = size;
    }
    virtual uint64_t getSourceInfoOffset() const { return _sourceInfoOffset; }
    virtual size_t getSourceInfoSize() const { return _sourceInfoSize; }
    virtual void setAlignmentExpected(bool expected) { _alignmentExpected = expected; }
    virtual bool getAlignmentExpected() const { return _alignmentExpected; }
    virtual void setSpecificAlignment(uint32_t alignment) { _specificAlignment = alignment; }
    virtual uint32_t getSpecificAlignment() const { return _specificAlignment; }
    virtual const uint8_t* getDataPtr() const { return _data; }
    virtual size_t getDataSize() const { return _dataSize; }
    // The buffer's size rounded up for aligned writing; 0 for a buffer that
    // is not aligned.
    virtual size_t getDataSizeAligned() const { return _dataSizeAligned; }
    virtual uint8_t getHashAlgorithm() const { return _hashAlgorithm; }
    virtual const uint8_t* getHashPtr() const { return _hash; }
    virtual size_t getHashSize() const { return _hashSize; }
    virtual bool hasFin() const { return _fin; }
    virtual void setFin(uint64_t fileSize) {
        _fin = true;
        _finFileSize = fileSize;
    }
    virtual uint64_t getFinFileSize() const { return _finFileSize; }
    virtual void clearFin() {
        _fin = false;
        _finFileSize = 0;
    }
    // Copies the digest in; a null or empty digest changes nothing. A digest
    // longer than the 256 bytes held throws SefoIllegalArgumentException.
    virtual void setFileHash(uint8_t algorithm, const uint8_t* hash, size_t length);
    virtual uint8_t getFileHashAlgorithm() const { return _fileHashAlgorithm; }
    virtual const uint8_t* getFileHashPtr() const { return _fileHash; }
    virtual size_t getFileHashSize() const { return _fileHashSize; }
    virtual bool hasOperation() const { return _hasOperation; }
    virtual void setOperation() { _hasOperation = true; }
    virtual void clearOperation() { _hasOperation = false; }

protected:
    void _setData(uint8_t* data, size_t size, size_t sizeAligned) {
        _data = data;
        _dataSize = size;
        _dataSizeAligned = sizeAligned;
    }
    void _setHash(uint8_t algorithm, uint8_t* hash, size_t size) {
        _hashAlgorithm = algorithm;
        _hash = hash;
        _hashSize = size;
    }

private:
    uint8_t* _data = nullptr;
    size_t _dataSize = 0;
    size_t _dataSizeAligned = 0;
    uint8_t _hashAlgorithm = 0;
    uint8_t* _hash = nullptr;
    size_t _hashSize = 0;
    uint32_t _fileSequence = 0;
    uint64_t _sourceInfoOffset = 0;
    size_t _sourceInfoSize = 0;
    bool _alignmentExpected = false;
    uint32_t _specificAlignment = 0;
    bool _fin = false;
    uint64_t _finFileSize = 0;
    uint8_t _fileHashAlgorithm = 0;
    uint8_t _fileHash[FILE_HASH_CAPACITY_];
    size_t _fileHashSize = 0;
    bool _hasOperation = false;
};

}  // namespace _zyr::driver::transfer
