#include "sefo/rt/SefoSystem.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <strings.h>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::_rt {

namespace {

const char* const CLAZZ = "sefo::_rt::SefoSystem";

// Room for a user name or home directory of up to 2,048 characters.
constexpr size_t NAME_BUFFER = 2049;
constexpr size_t CWD_BUFFER = 8192;

}  // namespace

SefoSystem::~SefoSystem() {
    _environment.clear();
    _properties.clear();
}

SefoSystem* SefoSystem::getInstance() {
    static SefoSystem instance;
    return &instance;
}

bool SefoSystem::getEnv(const std::string& name, std::string& value) {
    return getInstance()->_getEnv(name, value);
}

bool SefoSystem::getProperty(const std::string& name, std::string& value) {
    return getInstance()->_getProperty(name, value);
}

void SefoSystem::setProperty(const std::string& name, const std::string& value) {
    getInstance()->_setProperty(name, value);
}

bool SefoSystem::removeProperty(const std::string& name, std::string& value) {
    return getInstance()->_removeProperty(name, value);
}

bool SefoSystem::_getEnv(const std::string& name, std::string& value) {
    std::lock_guard<std::mutex> guard(_lock);
    auto it = _environment.find(name);
    if (it != _environment.end()) {
        value = it->second;
        return true;
    }
    size_t size = 0;
    if (_getenv_s(&size, nullptr, 0, name.c_str()) != 0 || size == 0) {
        return false;
    }
    std::unique_ptr<char[]> buffer;
    try {
        buffer.reset(new char[size]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    size_t length = size;
    if (_getenv_s(&length, buffer.get(), size, name.c_str()) != 0) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw SefoStdException(CLAZZ, __LINE__);
    }
    const std::string found(buffer.get());
    _environment.emplace(name, found);
    value = found;
    return true;
}

bool SefoSystem::_getProperty(const std::string& name, std::string& value) {
    std::lock_guard<std::mutex> guard(_lock);
    auto it = _properties.find(name);
    if (it == _properties.end()) {
        return false;
    }
    value = it->second;
    return true;
}

void SefoSystem::_setProperty(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> guard(_lock);
    _properties.emplace(name, value);
}

bool SefoSystem::_removeProperty(const std::string& name, std::string& value) {
    std::lock_guard<std::mutex> guard(_lock);
    auto it = _properties.find(name);
    if (it == _properties.end()) {
        return false;
    }
    value = it->second;
    _properties.erase(it);
    return true;
}

std::string SefoSystem::getHomeDirectory(const char* username) {
    std::string home;
    if (_getHomeDirectoryByStdAPI(username, home) || _getHomeDirectoryFromEnv(username, home)) {
        return home;
    }
    return std::string();
}

bool SefoSystem::_getHomeDirectoryByStdAPI(const char* username, std::string& home) {
    char buffer[NAME_BUFFER] = {};
    size_t length = sizeof(buffer);
    if (Sefo_get_uprof_home_dir(username, buffer, &length) != 0) {
        return false;
    }
    home = buffer;
    return true;
}

bool SefoSystem::_getHomeDirectoryFromEnv(const char* username, std::string& home) {
    if (username != nullptr && username[0] != '\0') {
        std::string user;
        if (!getEnv("USER", user) || strcasecmp(user.c_str(), username) != 0) {
            return false;
        }
    }
    std::string value;
    if (!getEnv("HOME", value) || value.empty()) {
        return false;
    }
    home = value;
    return true;
}

std::string SefoSystem::getCurrentDirectory() {
    std::unique_ptr<char[]> buffer;
    try {
        buffer.reset(new char[CWD_BUFFER]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    if (sefo::_std::tgetcwd(buffer.get(), CWD_BUFFER) == nullptr) {
        throw SefoStdException(CLAZZ, __LINE__, errno);
    }
    return std::string(buffer.get());
}

std::string SefoSystem::getCurrentUsername() {
    std::string name;
    if (_getCurrentUsernameByStdAPI(name) || _getCurrentUsernameFromEnv(name)) {
        return name;
    }
    return std::string();
}

bool SefoSystem::_getCurrentUsernameByStdAPI(std::string& name) {
    char buffer[NAME_BUFFER] = {};
    size_t length = sizeof(buffer);
    if (Sefo_get_uprof_cur_uname(buffer, &length) != 0) {
        return false;
    }
    name = buffer;
    return true;
}

bool SefoSystem::_getCurrentUsernameFromEnv(std::string& name) {
    std::string value;
    if (!getEnv("USER", value) || value.empty()) {
        return false;
    }
    name = value;
    return true;
}

void SefoSystem::lockStdout() {
    _lockStdout();
}

void SefoSystem::unlockStdout() {
    _unlockStdout();
}

void SefoSystem::_lockStdout() {
    flockfile(stdout);
}

void SefoSystem::_unlockStdout() {
    funlockfile(stdout);
}

}  // namespace sefo::_rt
