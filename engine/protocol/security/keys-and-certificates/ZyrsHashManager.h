#pragma once

#include <string>

namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::security {

// The digest algorithms of one transfer by purpose: one for data integrity
// (empty when the transfer has none) and one for file digests and data error
// detection.
class ZyrsHashManager {
public:
    enum PURPOSE { PURPOSE_FILE_DIGEST = 0, PURPOSE_DATA_ERROR_DETECTION = 1, PURPOSE_DATA_INTEGRITY = 2 };

    // A non-empty data-integrity algorithm must be one of the cryptographic
    // digest names (exact letter case), else SefoIllegalArgumentException.
    // Owned by the caller.
    static ZyrsHashManager* createInstance(std::string dataIntegrityAlgorithm, std::string digestAlgorithm);

    virtual ~ZyrsHashManager() = default;
    ZyrsHashManager(const ZyrsHashManager&) = delete;
    ZyrsHashManager& operator=(const ZyrsHashManager&) = delete;

    // Purpose 2 names the data-integrity algorithm, every other value the
    // digest algorithm.
    const std::string& getAlgorithm(int purpose) const;
    // A new hash for the purpose, owned by the caller; null when the
    // purpose has no algorithm. A name no hash family knows throws
    // SefoIllegalArgumentException.
    _zyr::util::ZyruHashWrapper* createHash(int purpose) const;

private:
    ZyrsHashManager(std::string dataIntegrityAlgorithm, std::string digestAlgorithm);
    static bool _validateDataIntegrityAlgorithm(const std::string& algorithm);
    static _zyr::util::ZyruHashWrapper* _createHash(const std::string& algorithm);

    std::string _dataIntegrityAlgorithm;
    std::string _digestAlgorithm;
};

}  // namespace _zyr::security
