#pragma once

#include <dirent.h>

#include <memory>
#include <string>

#include <boost/regex.hpp>

#include "engine/runtime/ZyrFilenameFilter.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver {

class VuriManager;

// Lists the entries of one directory whose names match the wildcard pattern
// that ends a path specifier ("dir/*.txt" lists the ".txt" files of "dir"),
// and rebuilds the specifier of each entry found. Belongs to one module.
class VuriWildcardsFilenameFilter : public _zyr::_rt::ZyrFilenameFilter {
public:
    VuriWildcardsFilenameFilter() = default;
    ~VuriWildcardsFilenameFilter() override;

    VuriWildcardsFilenameFilter(const VuriWildcardsFilenameFilter&) = delete;
    VuriWildcardsFilenameFilter& operator=(const VuriWildcardsFilenameFilter&) = delete;

    bool accept(const _zyr::_rt::ZyrFile& directory, const std::string& name) override;

    // Starts listing the parent of file (the file the specifier names) with
    // the pattern; false, and nothing listed, when the pattern holds no
    // wildcard. A specifier that does not end with the pattern, or a pattern
    // that is no valid expression, throws SefoIllegalArgumentException.
    bool loadWildcardsPattern(const std::string& pattern, const std::string& specifier, const _zyr::_rt::ZyrFile& file);
    bool hasNext();
    // The next matching entry, owned by the caller; null at the end.
    _zyr::_rt::ZyrFile* createNext();
    // The specifier without its pattern, followed by the entry's name.
    std::string getSpecifier(const std::string& name) const;

    // As loadWildcardsPattern, without listing anything yet: false when
    // the pattern holds no wildcard; the same exceptions.
    bool preparePattern(const std::string& pattern, const std::string& specifier);
    // Starts listing the directory at path (the parent of the prepared
    // pattern's path) from a descriptor opened beneath the document root
    // that holds it, never by its path again, so that nothing outside the
    // roots is listed; false when it cannot be opened. The caller checks
    // the roots' verdict on the directory first.
    bool listBeneath(VuriManager& manager, const std::string& directory);
    // The name of the next entry of that directory that matches, one
    // entry read at a time; false at its end.
    bool nextName(std::string& name);
    // The descriptor of the directory being listed, -1 when none is.
    int directoryDescriptor() const;

    void _m_destruct();

private:
    std::shared_ptr<const boost::regex> _regex;
    std::unique_ptr<_zyr::_rt::ZyrFile> _directory;
    std::string _baseSpecifier;
    DIR* _listing = nullptr;
};

}  // namespace _zyr::driver
