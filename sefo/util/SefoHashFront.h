#pragma once
// What the front-ends over one hash transformation by name share
// (SefoChecksum, SefoNonCryptographicHash): the algorithm asked for, the
// transformation they own, and the calls that pass straight through to it.
#include <cstdint>
#include <memory>
#include <string>

namespace sefo::security::_hash {
class SefoHashTransformation;
}

namespace sefo::util::hash {

class SefoHashFront {
public:
    virtual ~SefoHashFront();

    SefoHashFront(const SefoHashFront&) = delete;
    SefoHashFront& operator=(const SefoHashFront&) = delete;

    const std::string& getAlgorithm() const { return _algorithm; }
    void reset();
    void update(const void* data, uint64_t length);

protected:
    // clazz names the front-end in what it logs and throws.
    SefoHashFront(const char* clazz, const std::string& algorithm,
                  std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash);

    // The factory's transformation of the algorithm; where it makes none,
    // SefoStdException under clazz.
    static std::unique_ptr<sefo::security::_hash::SefoHashTransformation> _make(const char* clazz,
                                                                                const std::string& algorithm);
    // The transformation; SefoIllegalStateException where there is none.
    sefo::security::_hash::SefoHashTransformation& _transformation() const;

private:
    const char* _tag;
    std::string _algorithm;
    std::unique_ptr<sefo::security::_hash::SefoHashTransformation> _hash;
};

}  // namespace sefo::util::hash
