#include "engine/protocol/auth/ZyrsaKeyFileFinderFileListFilter.h"

#include <strings.h>

#include <utility>

namespace _zyr::auth {

ZyrsaKeyFileFinderFileListFilter* ZyrsaKeyFileFinderFileListFilter::createInstance(const std::string& username,
                                                                                   const std::string& extension) {
    return new ZyrsaKeyFileFinderFileListFilter(username, extension);
}

ZyrsaKeyFileFinderFileListFilter::ZyrsaKeyFileFinderFileListFilter(std::string username, std::string extension)
    : _username(std::move(username)), _extension(std::move(extension)) {}

bool ZyrsaKeyFileFinderFileListFilter::accept(const _zyr::_rt::ZyrFile&, const std::string& name) {
    if (!_username.empty() && !_extension.empty()) return _acceptByBoth(name);
    if (!_username.empty()) return _acceptByUsername(name);
    if (!_extension.empty()) return _acceptByExtension(name);
    return true;
}

bool ZyrsaKeyFileFinderFileListFilter::_acceptByUsername(const std::string& name) const {
    return name.size() >= _username.size() && strncasecmp(name.c_str(), _username.c_str(), _username.size()) == 0;
}

bool ZyrsaKeyFileFinderFileListFilter::_acceptByExtension(const std::string& name) const {
    return name.size() >= _extension.size() &&
           strcasecmp(name.c_str() + (name.size() - _extension.size()), _extension.c_str()) == 0;
}

bool ZyrsaKeyFileFinderFileListFilter::_acceptByBoth(const std::string& name) const {
    const std::string expected = _username + (_extension[0] == '.' ? "" : ".") + _extension;
    return strcasecmp(name.c_str(), expected.c_str()) == 0;
}

}  // namespace _zyr::auth
