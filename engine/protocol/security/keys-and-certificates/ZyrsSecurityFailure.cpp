/*
 * Translates whichever exception is in flight by throwing it again inside a local try and sorting
 * it by type. Each function relies on a handler being active in its caller: with none, the bare
 * throw ends the program. The class name and line passed in label the new exception with the
 * caller's place.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsSecurityFailure.h"

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeySpecException.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/crl/SefoCRLException.h"

namespace _zyr::security {

using sefo::io::SefoIOException;

void rethrowAsKeyDecodingFailure(const char* clazz, int32_t line) {
    try {
        throw;
    } catch (const sefo::security::keyspec::SefoInvalidKeySpecException& e) {
        throw SefoIOException(clazz, line, &e);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        throw SefoIOException(clazz, line, &e);
    } catch (const sefo::_rt::SefoRuntimeException&) {
        throw;
    } catch (const sefo::_rt::SefoStdException& e) {
        throw SefoIOException(clazz, line, &e);
    } catch (...) {
        throw SefoIOException(clazz, line);
    }
}

void rethrowAsCertificateDecodingFailure(const char* clazz, int32_t line) {
    try {
        throw;
    } catch (const sefo::security::cert::SefoCertificateException& e) {
        throw SefoIOException(clazz, line, &e);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        throw SefoIOException(clazz, line, &e);
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        throw;
    } catch (const sefo::_rt::SefoStdException& e) {
        throw SefoIOException(clazz, line, &e);
    } catch (...) {
        throw SefoIOException(clazz, line);
    }
}

void rethrowAsX509ReadingFailure(const char* clazz, int32_t line, bool crl) {
    try {
        throw;
    } catch (const sefo::security::cert::SefoCertificateException& e) {
        // A certificate failure while a CRL is being read is not the expected kind, so it leaves
        // unchanged.
        if (crl) throw;
        throw SefoIOException(clazz, line, &e);
    } catch (const sefo::security::cert::SefoCRLException& e) {
        if (!crl) throw;
        throw SefoIOException(clazz, line, &e);
    } catch (const sefo::_rt::SefoStdException& e) {
        throw SefoIOException(clazz, line, &e);
    }
}

}  // namespace _zyr::security
