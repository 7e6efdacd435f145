#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/transport/ws/ws_internal.h"

bool ws_adopt_accepted(ws_instance* instance, int fd) {
    auto c = std::make_shared<ws_connection>();
    c->instance = instance;
    c->server_side = true;
    lws_context_creation_info info = instance->info;
    info.user = c.get();
    c->context = ws_create_context(info);
    if (c->context == nullptr) {
        lwsl_user("lws_create_context failed\n");
        ::close(fd);
        return false;
    }
    lws_vhost* vhost = lws_create_vhost(c->context, &info);
    if (vhost == nullptr) {
        lwsl_user("lws_create_vhost failed\n");
        lws_context_destroy(c->context);
        ::close(fd);
        return false;
    }
    lws_sock_file_fd_type descriptor;
    descriptor.sockfd = fd;
    const auto type = static_cast<lws_adoption_type>(LWS_ADOPT_SOCKET | LWS_ADOPT_HTTP | LWS_ADOPT_ALLOW_SSL);
    // A failed adoption has closed the socket already (the library's rule).
    if (lws_adopt_descriptor_vhost(vhost, type, descriptor, nullptr, nullptr) == nullptr) {
        lwsl_user("lws_adopt_descriptor_vhost failed\n");
        lws_context_destroy(c->context);
        return false;
    }
    ws_instance_hold(instance);
    if (!ws_start_service_thread(c)) {
        lwsl_user("Failed to start service thread: errno = %d\n", errno);
        // The socket is the library's now: the context closes it as it goes.
        lws_context_destroy(c->context);
        ws_instance_unhold(instance);
        return false;
    }
    return true;
}

namespace {

void ws_listener_thread(ws_instance* instance, addrinfo* address) {
    const int listener = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    const int on = 1;
    const int v6only = instance->v6only;
    bool ok = listener != -1;
    if (ok && v6only && address->ai_family == AF_INET6) {
        ok = setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof(v6only)) == 0;
    }
    if (ok && setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
        lwsl_user("setsockopt failed\n");
        ok = false;
    }
    if (ok && ::bind(listener, address->ai_addr, address->ai_addrlen) != 0) {
        lwsl_user("bind failed\n");
        ok = false;
    }
    if (ok && ::listen(listener, 10) != 0) {
        lwsl_user("listen failed\n");
        ok = false;
    }
    freeaddrinfo(address);
    if (!ok) {
        if (listener != -1) ::close(listener);
        instance->listener_status = -1;
        instance->listener_status.notify_all();
        ws_instance_unhold(instance);
        return;
    }
    {
        std::lock_guard<std::mutex> held(instance->listener_lock);
        instance->listener_fd = listener;
        instance->listener_running = true;
    }
    instance->listener_status = 1;
    instance->listener_status.notify_all();
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd == -1) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // EINVAL once the creator's release shut the socket down.
            if (errno != EINVAL) lwsl_user("accept failed\n");
            break;
        }
        // A session's writes are whole frames or batches of them, as on the
        // TCP transport: held back until the peer has acknowledged the last
        // short one, a short write waits out the peer's delayed
        // acknowledgement, about 40 ms at each short exchange of the
        // handshake and of the session. The library sets this on the
        // sockets it connects, not on one it adopts.
        const int noDelay = 1;
        if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay)) != 0) {
            lwsl_user("TCP_NODELAY not set: errno = %d\n", errno);
        }
        if (!ws_adopt_accepted(instance, fd)) lwsl_err("ws listener: a connection accepted could not be served\n");
    }
    {
        std::lock_guard<std::mutex> held(instance->listener_lock);
        instance->listener_fd = -1;
        ::close(listener);
        instance->listener_running = false;
    }
    instance->listener_ended.notify_all();
    ws_instance_unhold(instance);
}

// The library context's settings of a listening instance, its TLS texts
// kept in the instance for the context's life; clientContext is the one
// its TLS vhost shares (see ws_server_instance_init).
void fillContextInfo(ws_instance* w, long ssl_options, const char* cipher_list, const char* tls13_ciphersuites,
                     const char* cert_file, const char* private_key_file, ws_ssl_ctx_ptr clientContext) {
    lws_context_creation_info& info = w->info;
    info.port = CONTEXT_PORT_NO_LISTEN_SERVER;
    info.iface = w->listen_address.c_str();
    info.protocols = wsapi_protocols;
    info.vhost_name = "localhost";
    info.pt_serv_buf_size = 0x20000;
    info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS | LWS_SERVER_OPTION_HTTP_HEADERS_SECURITY_BEST_PRACTICES_ENFORCE;
    if (!w->use_tls) return;
    info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
    info.ssl_options_set = ssl_options;
    if (cipher_list != nullptr) w->cipher_list = cipher_list;
    if (tls13_ciphersuites != nullptr) w->tls13_ciphersuites = tls13_ciphersuites;
    if (cert_file != nullptr) w->cert_file = cert_file;
    if (private_key_file != nullptr) w->private_key_file = private_key_file;
    info.ssl_cipher_list = w->cipher_list.empty() ? nullptr : w->cipher_list.c_str();
    info.tls1_3_plus_cipher_list =
        w->tls13_ciphersuites.empty() ? WS_TLS13_DEFAULT_SUITES : w->tls13_ciphersuites.c_str();
    info.ssl_cert_filepath = w->cert_file.c_str();
    info.ssl_private_key_filepath = w->private_key_file.c_str();
    w->client_tls_context = std::move(clientContext);
    info.provided_client_ssl_ctx = w->client_tls_context.get();
}

}  // namespace

ws_instance* ws_server_instance_init(const char* listen_address, int v6only, uint16_t port, int use_tls,
                                     long ssl_options, const char* cipher_list, const char* tls13_ciphersuites,
                                     const char* cert_file, const char* private_key_file, int non_blocking) {
    const std::string where = listen_address != nullptr && listen_address[0] != '\0' ? listen_address : "::";
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(where.c_str(), service.c_str(), &hints, &found) != 0) {
        lwsl_user("getaddrinfo failed: addr = %s, port = %d\n", where.c_str(), port);
        return nullptr;
    }
    // A TLS vhost given no client context gets one of its own from the
    // library, with the system CA store, tagged with the library's private
    // data index of the moment. Every context made afterwards renumbers that
    // index, so the vhost's destruction no longer finds the tag and never
    // frees the context: a whole CA store lost per accepted connection. Our
    // connections never connect out: they all share this one, which the
    // library leaves to us, and which has no CA store at all.
    ws_ssl_ctx_ptr unusedClientContext;
    if (use_tls) {
        unusedClientContext.reset(SSL_CTX_new(TLS_client_method()));
        if (!unusedClientContext) {
            lwsl_err("ws TLS: no client context\n");
            freeaddrinfo(found);
            return nullptr;
        }
    }
    ws_instance* w = nullptr;
    {
        std::lock_guard<std::mutex> held(ws_g_data_init_lock());
        w = ws_find_server_instance(where, port);
        if (w != nullptr) {
            lwsl_user("instance already exist: addr = %s, port = %d\n", where.c_str(), port);
            freeaddrinfo(found);
            return w;
        }
        w = ws_take_instance(port);
        if (w == nullptr) {
            freeaddrinfo(found);
            return nullptr;
        }
        w->listen_address = where;
        w->v6only = v6only;
        w->use_tls = use_tls;
        w->non_blocking = non_blocking;
        fillContextInfo(w, ssl_options, cipher_list, tls13_ciphersuites, cert_file, private_key_file,
                        std::move(unusedClientContext));
    }
    // The listener thread holds the instance until it has closed its socket.
    ws_instance_hold(w);
    try {
        std::thread(ws_listener_thread, w, found).detach();
    } catch (const std::system_error&) {
        lwsl_user("Failed to start listener thread\n");
        freeaddrinfo(found);
        ws_instance_unhold(w);
        ws_instance_release(w);
        return nullptr;
    }
    w->listener_status.wait(0);
    if (w->listener_status == 1) return w;
    ws_instance_release(w);
    return nullptr;
}

int ws_accept(ws_instance* instance, sockaddr* address, socklen_t* length) {
    if (instance == nullptr || instance->in_use <= 1) {
        errno = EINVAL;
        return -1;
    }
    for (;;) {
        int handle = -1;
        {
            std::unique_lock<std::mutex> held(instance->accepted_lock);
            if (instance->accepted_queue.empty() && instance->non_blocking) {
                errno = EAGAIN;
                return -1;
            }
            instance->accepted_ready.wait(held, [&] { return !instance->accepted_queue.empty(); });
            handle = instance->accepted_queue.front();
            instance->accepted_queue.pop_front();
        }
        if (ws_session_take_accepted(handle, address, length) == 0) return handle;
        // The session ended before it was taken: release it and wait on.
        ws_close(handle);
    }
}

int ws_fork() {
    return 0;
}

int ws_fork_ex(int /*handle*/) {
    errno = ENOSYS;
    return -1;
}

int ws_child_process_init() {
    return -1;
}

uint64_t get_ws_id() {
    return 0;
}
