#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::transfer::responder {

// The name of a file written under a temporary name: a prefix, the
// destination's name and a suffix. "RAND" (in any letter case) in the prefix
// or suffix stands for a random string of the given length (followed by "."
// in the prefix, preceded by "." in the suffix), "NONE" for nothing; any other
// text is taken as it is. A destination's name that would make the whole
// longer than a file system's name may be (NAME_MAX) is cut to fit, at a
// character's start, as rsync cuts its temporary names; a cut name stands
// for no one file.
class ZyrdtrTemporaryName {
public:
    // The 62 characters random strings are made of.
    static const char _R_CHARS[];

    // prefix or suffix holds "/" or NUL: SefoIllegalArgumentException.
    ZyrdtrTemporaryName(std::string name, std::string prefix, std::string suffix, uint16_t randomPrefixLength,
                        uint16_t randomSuffixLength);

    // The name of a file written beside an existing destination: "." and
    // name, then "." and six random characters.
    static ZyrdtrTemporaryName beside(const std::string& name);

    // Whether candidate is a name next could give; never for a cut name,
    // which names that begin alike share.
    bool matches(const std::string& candidate) const;

    // Whether next gives a different name each time.
    bool isRandom() const { return _randomPrefix || _randomSuffix; }
    // A name; with random parts, fresh ones each call.
    std::string next() const;

    // n characters from _R_CHARS by getrandom (drawn ahead for the thread's
    // next names as well), no character equal to the one before it. n of 0: SefoIllegalArgumentException; getrandom failing:
    // SefoStdException.
    static std::string _genRandomString(uint16_t n);

private:
    std::string _name;
    std::string _prefix;
    std::string _suffix;
    bool _randomPrefix = false;
    bool _randomSuffix = false;
    bool _cut = false;
    uint16_t _randomPrefixLength;
    uint16_t _randomSuffixLength;
};

}  // namespace _zyr::driver::transfer::responder
