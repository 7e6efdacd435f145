#pragma once
// A way to stop a long key derivation from outside: the stoppable forms of
// bcrypt-pbkdf and Argon2 ask it between their rounds (passes' segments),
// and a non-zero answer ends the derivation, which then fails.

extern "C" {

struct kdf_stop {
    int (*stopped)(void* context);
    void* context;
};

}  // extern "C"

inline bool kdf_stop_asked(const kdf_stop* stop) {
    return stop != nullptr && stop->stopped != nullptr && stop->stopped(stop->context) != 0;
}
