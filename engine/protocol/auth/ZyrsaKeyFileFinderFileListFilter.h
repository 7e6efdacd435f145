#pragma once

#include <string>

#include "engine/runtime/ZyrFilenameFilter.h"

namespace _zyr::auth {

// Decides which entries of a key search directory are key files: with a
// user name and an extension the name must be the user name, a "." unless
// the extension starts with one, and the extension; with only one of them
// the name must begin with the user name or end with the extension. Names
// compare without regard to case.
class ZyrsaKeyFileFinderFileListFilter : public _zyr::_rt::ZyrFilenameFilter {
public:
    static ZyrsaKeyFileFinderFileListFilter* createInstance(const std::string& username, const std::string& extension);
    ZyrsaKeyFileFinderFileListFilter(std::string username, std::string extension);

    bool accept(const _zyr::_rt::ZyrFile& directory, const std::string& name) override;

protected:
    bool _acceptByUsername(const std::string& name) const;
    bool _acceptByExtension(const std::string& name) const;
    bool _acceptByBoth(const std::string& name) const;

private:
    std::string _username;
    std::string _extension;
};

}  // namespace _zyr::auth
