#pragma once
// The process-wide access point to the environment the engine runs in:
// environment variables (read once and cached), a small property map, home
// and current directories, the current user's name, and the lock of the
// standard-output stream. All operations are static and work on one
// instance created on first use.
#include <mutex>
#include <string>
#include <unordered_map>

namespace sefo::_rt {

class SefoSystem {
public:
    virtual ~SefoSystem();

    static SefoSystem* getInstance();

    // True and the value when the variable is set (an empty value counts);
    // false and the output untouched otherwise. A value read once is kept for
    // the rest of the process.
    static bool getEnv(const std::string& name, std::string& value);
    static bool getProperty(const std::string& name, std::string& value);
    // Adds the property only when the name is not yet present.
    static void setProperty(const std::string& name, const std::string& value);
    static bool removeProperty(const std::string& name, std::string& value);

    // Home directory of the named user (null or empty: the current user);
    // empty when none can be found.
    static std::string getHomeDirectory(const char* username);
    // SefoStdException with the errno when the directory cannot be read.
    static std::string getCurrentDirectory();
    static std::string getCurrentUsername();

    // The standard-output stream's own (recursive) lock.
    static void lockStdout();
    static void unlockStdout();

private:
    SefoSystem() = default;
    SefoSystem(const SefoSystem&) = delete;
    SefoSystem& operator=(const SefoSystem&) = delete;

    bool _getEnv(const std::string& name, std::string& value);
    bool _getProperty(const std::string& name, std::string& value);
    void _setProperty(const std::string& name, const std::string& value);
    bool _removeProperty(const std::string& name, std::string& value);

    static bool _getHomeDirectoryByStdAPI(const char* username, std::string& home);
    static bool _getHomeDirectoryFromEnv(const char* username, std::string& home);
    static bool _getCurrentUsernameByStdAPI(std::string& name);
    static bool _getCurrentUsernameFromEnv(std::string& name);
    static void _lockStdout();
    static void _unlockStdout();

    std::mutex _lock;
    std::unordered_map<std::string, std::string> _environment;
    std::unordered_map<std::string, std::string> _properties;
};

}  // namespace sefo::_rt
