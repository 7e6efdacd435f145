#pragma once
// A fresh directory under the system temporary folder, removed with all its
// contents when the object goes away.
#include <string>

namespace zyrtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // Path of a name inside the directory.
    std::string file(const std::string& name) const { return _path + "/" + name; }
    // Writes bytes to a file inside the directory and answers its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string _path;
};

// Reads a whole file; throws std::runtime_error when it cannot.
std::string readFile(const std::string& path);

}  // namespace zyrtest
