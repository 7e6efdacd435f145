#pragma once
// The folder in which the engine keeps the files of its own user that no
// setting places: the statistics without a destination and the requesting
// side's delayed-deletion list. It is ".zyr" in the home the user database
// gives the effective user (not $HOME); the environment variable
// ZYR_USER_FOLDER names another, so that a program run with a private home
// (the demo) keeps them there, as ZYR_KNOWN_HOSTS does for its trust in
// host keys.
#include <string>

namespace _zyr::util {

class ZyruUserFolder {
public:
    static constexpr const char* VARIABLE_ = "ZYR_USER_FOLDER";

    // The folder's path, without a trailing "/" (it is not made); empty
    // when the user has no home, or only "/".
    static std::string path();
};

}  // namespace _zyr::util
