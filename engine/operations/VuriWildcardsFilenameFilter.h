#pragma once

#include <memory>
#include <string>

#include <boost/regex.hpp>

#include "engine/runtime/ZyrFilenameFilter.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver {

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

    void _m_destruct();

private:
    std::shared_ptr<const boost::regex> _regex;
    std::unique_ptr<_zyr::_rt::ZyrFile> _directory;
    std::string _baseSpecifier;
};

}  // namespace _zyr::driver
