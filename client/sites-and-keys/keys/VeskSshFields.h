#pragma once
// A cursor over SSH wire fields (the foundation's readers) that owns each
// field it hands out and wipes it when done.
#include <openssl/crypto.h>

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "sefo/_ssh/openssh_marshal.h"

class VeskSshField {
public:
    VeskSshField() = default;
    ~VeskSshField() { reset(); }
    VeskSshField(const VeskSshField&) = delete;
    VeskSshField& operator=(const VeskSshField&) = delete;

    void reset() {
        if (bytes_ != nullptr) {
            OPENSSL_cleanse(bytes_, size_t(length_) + 1);
            std::free(bytes_);
        }
        bytes_ = nullptr;
        length_ = 0;
    }
    unsigned char** out() {
        reset();
        return &bytes_;
    }
    const unsigned char* bytes() const { return bytes_; }
    const char* chars() const { return reinterpret_cast<const char*>(bytes_); }
    int length() const { return int(length_); }
    QByteArray text() const { return QByteArray(chars(), int(length_)); }

    uint64_t length_ = 0;

private:
    unsigned char* bytes_ = nullptr;
};

class VeskSshCursor {
public:
    // The cursor reads the bytes in place; they must outlive it.
    VeskSshCursor(unsigned char* bytes, uint64_t length) : pos_(bytes), left_(length) {}

    bool string(VeskSshField& field) {
        uint32_t len = 0;
        unsigned char* next = Sefo_openssh_marshal_get_string(pos_, &left_, field.out(), &len);
        if (next == nullptr) return false;
        field.length_ = len;
        pos_ = next;
        return true;
    }
    bool ntstring(VeskSshField& field) {
        uint64_t len = 0;
        unsigned char* next = Sefo_openssh_marshal_get_ntstring(pos_, &left_, field.out(), &len);
        if (next == nullptr) return false;
        field.length_ = len;
        pos_ = next;
        return true;
    }
    bool uint32(uint32_t& value) {
        unsigned char* next = Sefo_openssh_marshal_get_uint32(pos_, &left_, &value);
        if (next == nullptr) return false;
        pos_ = next;
        return true;
    }
    uint64_t left() const { return left_; }

private:
    unsigned char* pos_;
    uint64_t left_;
};
