#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace _zyr::node {

// What the callback script of a session is run with after an operation: the
// script and its placement checks, and the operation's exit code, times,
// peer, user, application name and the two files the operation saved.
class ZyrnCallbackParameters {
public:
    ZyrnCallbackParameters() = default;
    virtual ~ZyrnCallbackParameters() = default;

    // Stores everything; a null start or end throws SefoNullPointerException
    // and changes nothing.
    void update(const std::string& scriptPath, bool homeIsolation, bool homeIsolationLogical, bool noSymbolicLink,
                uint16_t exitCode, const struct tm* start, const struct tm* end, const std::string& foreign,
                const std::string& username, const std::string& operationName, const std::string& parametersSavedPath,
                const std::string& outputSavedPath);

    const std::string& getScriptPath() const { return _scriptPath; }
    bool getHomeIsolation() const { return _homeIsolation; }
    bool getHomeIsolationLogical() const { return _homeIsolationLogical; }
    bool getNoSymbolicLink() const { return _noSymbolicLink; }
    const std::string& getForeign() const { return _foreign; }
    const std::string& getUsername() const { return _username; }
    const std::string& getOperationName() const { return _operationName; }
    const std::string& getParametersSavedPath() const { return _parametersSavedPath; }
    const std::string& getOutputSavedPath() const { return _outputSavedPath; }

    // The exit code in decimal; the times as "YYYY/MM/DD hh:mm:ss".
    void queryExitCode(std::string& out) const;
    void queryStartDateAndTime(std::string& out) const;
    void queryEndDateAndTime(std::string& out) const;

private:
    std::string _scriptPath;
    bool _homeIsolation = false;
    bool _homeIsolationLogical = false;
    bool _noSymbolicLink = false;
    uint16_t _exitCode = 0;
    struct tm _start {};
    struct tm _end {};
    std::string _foreign;
    std::string _username;
    std::string _operationName;
    std::string _parametersSavedPath;
    std::string _outputSavedPath;
};

}  // namespace _zyr::node
