/*
 * Builds and recognises names made of a prefix, the file name and a suffix, where either outer
 * part is literal text, empty, or random characters set off by a dot. The constructor checks and
 * normalises the parts once; next() then makes a name from them, and matches() tests whether a
 * name could have come from them. Random characters are drawn from a per-thread pool, so making
 * names needs no lock.
 */
#include "engine/transfer/responder/writer/ZyrdtrTemporaryName.h"

#include <pthread.h>
#include <strings.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::responder {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrFileWriter";
constexpr unsigned CHAR_COUNT = 62;

// Random bytes drawn for this thread's names and not used yet: one draw
// serves the names of many files, each byte used once. A child forked by
// this thread starts without them, so that it draws names of its own.
struct RandomPool {
    uint8_t bytes[512];
    size_t available = 0;
    size_t used = 0;
};
thread_local RandomPool pool;

// Runs in the child on its only thread, the copy of the one that forked, so the pool emptied here
// is the one that was copied.
void forgetPool() {
    pool.available = 0;
    pool.used = 0;
}

const int poolForgottenInChildren = ::pthread_atfork(nullptr, nullptr, forgetPool);

bool is(const std::string& text, const char* word) {
    return ::strcasecmp(text.c_str(), word) == 0;
}

void checkPart(const std::string& part) {
    if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos)
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "A temporary-name prefix or suffix must not hold a separator.");
}

}  // namespace

const char ZyrdtrTemporaryName::_R_CHARS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

ZyrdtrTemporaryName::ZyrdtrTemporaryName(std::string name, std::string prefix, std::string suffix,
                                         uint16_t randomPrefixLength, uint16_t randomSuffixLength)
    : _name(std::move(name)),
      _prefix(std::move(prefix)),
      _suffix(std::move(suffix)),
      _randomPrefixLength(randomPrefixLength),
      _randomSuffixLength(randomSuffixLength) {
    // Must come before the word tests below: they compare C strings, so RAND followed by an
    // embedded null would otherwise pass for the word.
    checkPart(_prefix);
    checkPart(_suffix);
    _randomPrefix = is(_prefix, "RAND");
    _randomSuffix = is(_suffix, "RAND");
    if (_randomPrefix || is(_prefix, "NONE")) _prefix.clear();
    if (_randomSuffix || is(_suffix, "NONE")) _suffix.clear();
    // Checked once here, so that a bad length fails before anything is made.
    if ((_randomPrefix && _randomPrefixLength == 0) || (_randomSuffix && _randomSuffixLength == 0))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    const size_t around = (_randomPrefix ? _randomPrefixLength + 1u : _prefix.size()) +
                          (_randomSuffix ? _randomSuffixLength + 1u : _suffix.size());
    if (_name.size() + around > NAME_MAX && around < NAME_MAX) {
        // With beside(), around is 1 + 7 = 8, so at a NAME_MAX of 255 a 250-byte name keeps 247.
        // The loop then steps back while the first byte dropped is a UTF-8 continuation byte, so
        // that no character is split.
        size_t keep = NAME_MAX - around;
        while (keep > 0 && (static_cast<unsigned char>(_name[keep]) & 0xC0) == 0x80) --keep;
        _name.resize(keep);
        _cut = true;
    }
}

ZyrdtrTemporaryName ZyrdtrTemporaryName::beside(const std::string& name) {
    return ZyrdtrTemporaryName(name, ".", "RAND", 0, 6);
}

bool ZyrdtrTemporaryName::matches(const std::string& candidate) const {
    // Different long names can share one cut form, so a match would not tell which file the
    // candidate belongs to.
    if (_cut) return false;
    const auto random = [&](size_t at, size_t n) {
        if (candidate.size() < at + n) return false;
        // strchr also finds the terminating null of the character set, hence the separate test for
        // it.
        for (size_t i = at; i < at + n; ++i) {
            if (std::strchr(_R_CHARS, candidate[i]) == nullptr || candidate[i] == '\0') return false;
        }
        return true;
    };
    const size_t prefix = _randomPrefix ? _randomPrefixLength + 1u : _prefix.size();
    const size_t suffix = _randomSuffix ? _randomSuffixLength + 1u : _suffix.size();
    // Equal lengths keep the indexing below in range, the dot before a random suffix included.
    if (candidate.size() != prefix + _name.size() + suffix) return false;
    if (_randomPrefix ? !random(0, _randomPrefixLength) || candidate[_randomPrefixLength] != '.'
                      : candidate.compare(0, prefix, _prefix) != 0)
        return false;
    if (candidate.compare(prefix, _name.size(), _name) != 0) return false;
    const size_t at = prefix + _name.size();
    return _randomSuffix ? candidate[at] == '.' && random(at + 1, _randomSuffixLength)
                         : candidate.compare(at, suffix, _suffix) == 0;
}

// Does not look whether the name is free; without a random part, repeated calls return the same
// name.
std::string ZyrdtrTemporaryName::next() const {
    std::string result;
    result += _randomPrefix ? _genRandomString(_randomPrefixLength) + "." : _prefix;
    result += _name;
    result += _randomSuffix ? "." + _genRandomString(_randomSuffixLength) : _suffix;
    return result;
}

std::string ZyrdtrTemporaryName::_genRandomString(uint16_t n) {
    if (n == 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    static_cast<void>(poolForgottenInChildren);
    std::string out;
    out.reserve(n);
    while (out.size() < n) {
        if (pool.used == pool.available) {
            ssize_t got;
            do {
                got = ::getrandom(pool.bytes, sizeof pool.bytes, 0);
            } while (got < 0 && errno == EINTR);
            if (got <= 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, got < 0 ? errno : EIO);
            // getrandom may deliver fewer bytes than asked for, so only those received count.
            pool.available = static_cast<size_t>(got);
            pool.used = 0;
        }
        const uint8_t byte = pool.bytes[pool.used++];
        // 248 is the largest multiple of 62 below 256: no character is likelier.
        if (byte >= 248) continue;
        const char c = _R_CHARS[byte % CHAR_COUNT];
        // No character follows itself: six characters give 62 * 61^5 names, about 52 billion. The
        // byte skipped is used up all the same.
        if (!out.empty() && out.back() == c) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace _zyr::driver::transfer::responder
