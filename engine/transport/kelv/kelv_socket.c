/* Kelv instances: the UDP socket, the session table and the session thread. */
#define _GNU_SOURCE
#include <errno.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "engine/transport/kelv/kelv_internal.h"

/* Creates, chains and closes instances, each owning a UDP socket, an eventfd, packet buffers, a
   session table and usually a thread. The client and server entry points check their arguments and
   go through kelv_instance_init_internal, which reserves a slot in the process-wide table, builds
   the instance and starts the thread last. Closing runs the other way: stop flag, wake-up, join,
   free, and only then the slot. Other threads reach a sleeping session thread through the wake
   functions, which write to the eventfd. */
static const char MOD[] = "kelv/src/kelv_socket";

/* Guards the table and the count below; both change together under it. */
static pthread_mutex_t kelv_init_mutex = PTHREAD_MUTEX_INITIALIZER;
static kelv_instance* kelv_instances[KELV_MAX_INSTANCES];
static int kelv_instances_in_use;

void kelv_options_default(kelv_socket_options* o) {
    /* Options not named below are left at zero by this. */
    memset(o, 0, sizeof(*o));
    o->congestion_mode = FAIR;
    o->mss = KELV_DEFAULT_MSS;
    o->reserved = 1;
    o->pace_control = 2;
    o->sndbuf = 104857600;
    o->rcvbuf = 104857600;
    o->target_throughput = 1250000000;
}

/* Returns the address family as 4 or 6, not a byte count: an IPv6 address fills all 16 bytes, an
   IPv4 one the first 4 with the rest zero. The port comes out in host order. Any other family
   gives -1 and leaves the port unset. */
int kelv_address_bytes(const struct sockaddr* address, uint8_t out[16], uint16_t* port) {
    memset(out, 0, 16);
    if (address->sa_family == AF_INET) {
        const struct sockaddr_in* v4 = (const struct sockaddr_in*)address;
        memcpy(out, &v4->sin_addr, 4);
        *port = ntohs(v4->sin_port);
        return 4;
    }
    if (address->sa_family == AF_INET6) {
        const struct sockaddr_in6* v6 = (const struct sockaddr_in6*)address;
        memcpy(out, &v6->sin6_addr, 16);
        *port = ntohs(v6->sin6_port);
        return 6;
    }
    return -1;
}

/* Asks for a socket buffer of size bytes and logs what the kernel granted
 * (as root the limit may be passed by force). */
static void request_buffer(int sock, int option, int force_option, int size, const char* name) {
    /* The forced option needs privilege, so the ordinary one follows as fallback. That one
       succeeds even when the kernel caps the size, which is why the granted value is read back. */
    if (setsockopt(sock, SOL_SOCKET, force_option, &size, sizeof(size)) != 0 &&
        setsockopt(sock, SOL_SOCKET, option, &size, sizeof(size)) != 0) {
        kelv_log_printf("%s[L%d] setsockopt failed: errno = %d\n", MOD, __LINE__, errno);
    }
    int granted = 0;
    socklen_t length = sizeof(granted);
    getsockopt(sock, SOL_SOCKET, option, &granted, &length);
    /* The kernel reports twice the payload room it grants. */
    if (granted / 2 < size) {
        kelv_log_printf("%s[L%d] %s buffer: requested = %d, granted = %d\n", MOD, __LINE__, name, size, granted / 2);
    }
}

/* Releases a finished or half-built instance. The thread must be gone, since sessions and buffers
   are freed without a lock. Sessions go first because deleting their buffers still uses
   instance->budget. */
static void instance_free(kelv_instance* instance) {
    if (instance->udp >= 0) close(instance->udp);
    if (instance->wake_fd >= 0) close(instance->wake_fd);
    for (int i = 0; i < KELV_MAX_SLOTS; ++i) {
        kelv_session* s = instance->sessions[i];
        if (s == NULL) continue;
        kelv_data_buf_delete(&s->send_buf, &instance->budget);
        kelv_data_buf_delete(&s->recv_buf, &instance->budget);
        free(s->probe.delays);
        free(s->probe.received);
        kelv_session_record_destroy(s);
        free(s);
    }
    free(instance->connects);
    free(instance->tx.area);
    free(instance->rx.area);
    kelv_hash_table_free(&instance->table);
    free(instance);
}

/* Builds one instance, or returns NULL with everything undone. Without bind_flag the address only
   decides between IPv4 and IPv6; with it the socket is bound to the address, but on the port given
   as parameter. */
kelv_instance* kelv_instance_init_internal(uint16_t port, const struct sockaddr* address, int v6only, int bind_flag,
                                           uint64_t buffer_limit, int start_thread) {
    pthread_mutex_lock(&kelv_init_mutex);
    /* Global state is reset only while no instance exists, under the same lock that counts them,
       so no running instance can be caught by it. */
    if (kelv_instances_in_use == 0) kelv_global_reset();
    int index = -1;
    for (int i = 0; i < KELV_MAX_INSTANCES; ++i) {
        if (kelv_instances[i] == NULL) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        pthread_mutex_unlock(&kelv_init_mutex);
        kelv_log_printf("%s[L%d] reach kelv instance limit\n", MOD, __LINE__);
        return NULL;
    }
    kelv_instance* instance = calloc(1, sizeof(kelv_instance));
    if (instance == NULL) {
        pthread_mutex_unlock(&kelv_init_mutex);
        kelv_log_printf("%s[L%d] malloc failed\n", MOD, __LINE__);
        return NULL;
    }
    /* The slot is taken before the slow set-up, which then runs without the lock; a parallel call
       finds it occupied. */
    kelv_instances[index] = instance;
    ++kelv_instances_in_use;
    pthread_mutex_unlock(&kelv_init_mutex);

    instance->index = index;
    /* calloc left 0 here, which is a valid descriptor. Without -1, a failure before socket() would
       make instance_free close descriptor 0. */
    instance->udp = -1;
    instance->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    instance->port = port;
    instance->ipv6 = address != NULL && address->sa_family == AF_INET6;
    instance->bound = bind_flag;
    instance->detached = !start_thread;
    kelv_log_printf("%s[L%d] Kelv total buffer limit = %llu bytes\n", MOD, __LINE__, (unsigned long long)buffer_limit);
    instance->connects = calloc(KELV_MAX_CONNECTS, sizeof(kelv_connect_entry));
    instance->tx.area = malloc((size_t)KELV_TX_BATCH * KELV_MAX_DATAGRAM);
    instance->rx.area = malloc((size_t)KELV_RX_BATCH * KELV_RX_SLOT);
    if (instance->wake_fd < 0 || instance->connects == NULL || instance->tx.area == NULL || instance->rx.area == NULL ||
        kelv_hash_table_init(&instance->table, KELV_MAX_SLOTS) != 0) {
        kelv_log_printf("%s[L%d] malloc failed\n", MOD, __LINE__);
        goto failed;
    }
    instance->udp = socket(instance->ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (instance->udp < 0) goto failed;
    const int one = 1;
    /* Has to come before bind; the kernel refuses to change it on a bound socket. */
    if (instance->ipv6 && v6only) setsockopt(instance->udp, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof(one));
    request_buffer(instance->udp, SO_RCVBUF, SO_RCVBUFFORCE, KELV_SOCKET_RCVBUF, "receive");
    request_buffer(instance->udp, SO_SNDBUF, SO_SNDBUFFORCE, KELV_SOCKET_SNDBUF, "send");
    instance->gso = kelv_gso_enable(instance->udp);
    instance->gro = kelv_gro_enable(instance->udp);
    /* Differs from the documented instance, which allows port reuse on every
     * socket: only the bound instances of a chain share their port. On an
     * unbound socket the kernel's choice of a port when it first sends skips
     * none that sockets of this user allowing reuse hold, and what the peer
     * sent to a client on such a port went to the other socket (to a server
     * bound to that port on the loop-back address, always). */
    if (bind_flag && setsockopt(instance->udp, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one)) != 0) {
        kelv_log_printf("%s[L%d] setsockopt failed: errno = %d\n", MOD, __LINE__, errno);
    }
    if (bind_flag) {
        /* The larger IPv6 structure serves as storage for both families; length tells bind which
           part is used. */
        struct sockaddr_in6 local;
        memset(&local, 0, sizeof(local));
        socklen_t length;
        if (instance->ipv6) {
            if (address != NULL) memcpy(&local, address, sizeof(struct sockaddr_in6));
            local.sin6_family = AF_INET6;
            local.sin6_port = htons(port);
            length = sizeof(struct sockaddr_in6);
        } else {
            struct sockaddr_in* v4 = (struct sockaddr_in*)&local;
            if (address != NULL) memcpy(v4, address, sizeof(struct sockaddr_in));
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            length = sizeof(struct sockaddr_in);
        }
        if (bind(instance->udp, (struct sockaddr*)&local, length) != 0) {
            kelv_log_printf("%s[L%d] bind failed: errno = %d\n", MOD, __LINE__, errno);
            goto failed;
        }
    }
    pthread_mutex_init(&instance->slot_mutex, NULL);
    pthread_mutex_init(&instance->listen_mutex, NULL);
    pthread_mutex_init(&instance->connect_mutex, NULL);
    if (kelv_monotonic_cond_init(&instance->connect_decided) != 0) goto failed;
    pthread_mutex_init(&instance->dont_fragment_mutex, NULL);
    pthread_mutex_init(&instance->budget.mutex, NULL);
    instance->budget.limit = buffer_limit;
    uint16_t id = 0;
    if (kelv_random_bytes(&id, sizeof(id)) != 0) goto failed;
    /* Zero is never used as the first id: a random 0 becomes 1. */
    instance->next_id = id == 0 ? 1 : id;
    instance->cpu_id = -1;
    atomic_store(&instance->rcv_timeout_ms, 1);
    /* Set before the thread starts, so that the first reader of the clock does not see 0. */
    atomic_store(&instance->clock, kelv_clock_usec());
    if (start_thread) {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        /* The thread comes last because it works on the fields, mutexes and buffers set up above. */
        const int err = pthread_create(&instance->thread, &attributes, session_thread_wrapper, instance);
        pthread_attr_destroy(&attributes);
        if (err != 0) goto failed;
        instance->thread_started = 1;
    }
    return instance;
/* Every failure after the slot was taken ends here: the slot and the count are given back, then
   whatever was built is released. */
failed:
    pthread_mutex_lock(&kelv_init_mutex);
    kelv_instances[index] = NULL;
    --kelv_instances_in_use;
    pthread_mutex_unlock(&kelv_init_mutex);
    instance_free(instance);
    return NULL;
}

/* The socket is left unbound, so the port is only stored in the instance and the kernel picks the
   local one. Port 0 is refused. */
kelv_instance* kelv_client_instance_init2(const struct sockaddr* address, int v6only, uint64_t buffer_limit) {
    uint8_t bytes[16];
    uint16_t port = 0;
    if (address == NULL || kelv_address_bytes(address, bytes, &port) < 0 || port == 0) return NULL;
    return kelv_instance_init_internal(port, address, v6only, 0, buffer_limit, 1);
}

kelv_instance* kelv_client_instance_init(uint16_t port, uint64_t buffer_limit) {
    if (port == 0) return NULL;
    return kelv_instance_init_internal(port, NULL, 0, 0, buffer_limit, 1);
}

/* Starts count instances bound to the same address and port, which SO_REUSEPORT allows, and links
   them through next. The caller holds the first and closes the chain through it. */
kelv_instance* kelv_server_instance_init2(const struct sockaddr* address, int v6only, uint64_t buffer_limit,
                                          int count) {
    uint8_t bytes[16];
    uint16_t port = 0;
    if (address == NULL || count < 1 || kelv_address_bytes(address, bytes, &port) < 0 || port == 0) return NULL;
    kelv_instance* first = NULL;
    kelv_instance* last = NULL;
    for (int i = 0; i < count; ++i) {
        kelv_instance* instance = kelv_instance_init_internal(port, address, v6only, 1, buffer_limit, 1);
        if (instance == NULL) {
            /* The instances started so far are already linked, so closing the first takes them all
               down. */
            if (first != NULL) kelv_instance_close(first);
            return NULL;
        }
        if (last != NULL) {
            last->next = instance;
        } else {
            first = instance;
        }
        last = instance;
    }
    return first;
}

kelv_instance* kelv_server_instance_init(uint16_t port, uint64_t buffer_limit, int count) {
    struct sockaddr_in any;
    /* The zeroed address is INADDR_ANY, so the server listens on all IPv4 interfaces. */
    memset(&any, 0, sizeof(any));
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    if (port == 0) return NULL;
    return kelv_server_instance_init2((struct sockaddr*)&any, 0, buffer_limit, count);
}

/* Closes this instance and all that follow it in the chain; NULL does nothing. It waits for each
   session thread to finish, so it must not be called from one. */
void kelv_instance_close(kelv_instance* instance) {
    while (instance != NULL) {
        /* Read now, since the instance is freed before the loop moves on. */
        kelv_instance* next = instance->next;
        if (instance->thread_started) {
            atomic_store(&instance->stop, 1);
            const uint64_t one = 1;
            /* Written directly rather than through kelv_wake_thread, which may return without
               writing, depending on rcv_mode and wake_pending. */
            if (write(instance->wake_fd, &one, sizeof(one)) < 0) {
                /* The thread still sees the flag at its next pass. */
            }
            /* stop goes from 1 to 2 when the thread has acknowledged it; until then this polls
               once per millisecond. */
            while (atomic_load(&instance->stop) != 2) {
                const struct timespec pause = {0, 1000 * 1000};
                nanosleep(&pause, NULL);
            }
            pthread_join(instance->thread, NULL);
        }
        /* Copied because instance_free releases the struct. The slot and count follow after the
           free, so a new first instance cannot trigger the global reset while this one is still
           being taken down. */
        const int index = instance->index;
        instance_free(instance);
        pthread_mutex_lock(&kelv_init_mutex);
        kelv_instances[index] = NULL;
        --kelv_instances_in_use;
        pthread_mutex_unlock(&kelv_init_mutex);
        instance = next;
    }
}

/* Pins the session thread to one CPU. cpu is a tag from 0 to 31, not a CPU number; -1 succeeds
   only while nothing is pinned, so a pin cannot be lifted here. */
int kelv_set_cpu_id(kelv_instance* instance, int cpu) {
    if (instance == NULL) {
        errno = EINVAL;
        return -1;
    }
    if (cpu == -1) return instance->cpu_id == -1 ? 0 : -1;
    if (cpu < 0 || cpu > 31) return -1;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || CPU_COUNT(&allowed) == 0) return -1;
    /* The tag names the cpu among those this process may use. */
    int target = cpu % CPU_COUNT(&allowed);
    int chosen = -1;
    /* Walks to the allowed CPU at position target. With CPUs 2, 3, 6 and 7 allowed, tag 5 gives 5
       % 4 = 1 and so CPU 3. The modulo keeps target below the count, so one is found. */
    for (int i = 0; i < CPU_SETSIZE; ++i) {
        if (CPU_ISSET(i, &allowed) && target-- == 0) {
            chosen = i;
            break;
        }
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(chosen, &set);
    /* pthread_setaffinity_np returns its error instead of setting errno. Without a thread of its
       own the instance just records the tag. */
    const int err = instance->thread_started ? pthread_setaffinity_np(instance->thread, sizeof(set), &set) : 0;
    if (err != 0) {
        kelv_log_printf("%s[L%d] pthread_setaffinity_np failed: cpu_id = %d, err = %d\n", MOD, __LINE__, cpu, err);
        return -1;
    }
    /* The tag is kept, not the chosen CPU, and kelv_get_cpu_id hands back the same value. */
    instance->cpu_id = cpu;
    return 0;
}

int kelv_get_cpu_id(kelv_instance* instance, int* cpu) {
    if (instance == NULL || cpu == NULL) {
        errno = EINVAL;
        return -1;
    }
    *cpu = instance->cpu_id;
    return 0;
}

/* Does nothing while rcv_mode is 0; a caller that needs the wake-up in any mode uses
   kelv_wake_thread_now. */
void kelv_wake_thread(kelv_instance* instance) {
    if (atomic_load(&instance->rcv_mode) == 0) return;
    kelv_wake_thread_now(instance);
}

void kelv_wake_thread_now(kelv_instance* instance) {
    /* Only the caller that turns the flag from 0 to 1 writes; until it is cleared, further calls
       cost no system call. */
    if (atomic_exchange(&instance->wake_pending, 1)) return;
    const uint64_t one = 1;
    /* After a failed write the flag is taken back, or every later wake-up would be skipped as
       already pending. */
    if (write(instance->wake_fd, &one, sizeof(one)) < 0) atomic_store(&instance->wake_pending, 0);
}

uint64_t kelv_get_dropped_datagrams(kelv_instance* instance) {
    return instance == NULL ? 0 : atomic_load(&instance->dropped);
}
