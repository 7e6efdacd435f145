"""The network rows: transfers between the test client and the test server
on this machine beside rsync over ssh and scp, to a throwaway sshd on a
free loop-back port (made here: a host key, a client key, a configuration
that takes that key alone, the user who runs the race).

  TCP mirror, UPDATE            an up-to-date mirror made by rsync -a first,
                                mode=UPDATE perms against
                                rsync -a -e 'ssh -c aes128-gcm@openssh.com'
  TCP mirror, sync              the same mirror synchronised as the desktop
                                client's run of rsync -a (sync), against the
                                same rsync -a
  1 GiB download, SHA-256       the default digest against
                                scp -c aes128-gcm@openssh.com
  upload and download over     against the same transfer over TCP, with Kelv
  WebSocket + TLS               and a second TCP run for reference: how far
                                TCP misses itself in the same rounds is what
                                a round of the others may miss by chance
  four bonded channels          against one channel, a 1 GiB upload and
                                download with SHA-256 digests and with XXH3

Each server serves every round of its row and is stopped after the row,
pinned to the same cores as the client and the rivals."""
import os
import shutil
import socket
import subprocess
import time

import harness as H
import rows_local

SSHD = "/usr/sbin/sshd"
AES128_GCM = "aes128-gcm@openssh.com"


class NetServer(H.TestServer):
    """A test server on free loop-back ports serving beneath root, pinned
    to cores, with the further listeners the options ask for ("wss=0",
    "kelv=0"): port is the TCP port, ports[name] each further one
    ("wss", "kelv"). Stopped by stop(), as harness.TestServer is."""

    def __init__(self, ctx, root, options=()):
        credentials = ctx.credentials
        argv = ["taskset", "-c", ctx.cores, ctx.programs.server, "127.0.0.1", "0", credentials.key,
                credentials.cert, credentials.users, "root=" + root,
                "authorized-keys=" + credentials.authorized_keys] + list(options)
        wanted = {o.split("=")[0] for o in options if o.split("=")[0] in ("ws", "wss", "kelv")}
        self.process = H.start_test_server(argv, credentials.server_log())
        self.port = None
        self.ports = {}
        while self.port is None or wanted - set(self.ports):
            line = self.process.stdout.readline()
            if not line.startswith("listening"):
                self.stop()
                raise H.Failure("the test server did not listen: %r" % line)
            name, port = line.split()
            if name == "listening":
                self.port = int(port)
            else:
                self.ports[name[len("listening-"):]] = int(port)
        self._drain = H.drain_to_log(self.process)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SshDaemon:
    """/usr/sbin/sshd in the foreground on a free loop-back port, pinned to
    cores, taking the client key made here alone."""

    def __init__(self, directory, cores):
        if not os.access(SSHD, os.X_OK) or not shutil.which("ssh-keygen"):
            raise H.Failure("openssh-server is not installed (no %s or ssh-keygen)" % SSHD)
        os.makedirs(directory, 0o700)
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        for key in ("host_key", "client_key"):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", os.path.join(directory, key)],
                           **quiet)
        shutil.copy(os.path.join(directory, "client_key.pub"), os.path.join(directory, "authorized_keys"))
        os.makedirs("/run/sshd", 0o755, exist_ok=True)
        self.port = free_port()
        settings = ["ListenAddress 127.0.0.1", "Port %d" % self.port,
                    "HostKey " + os.path.join(directory, "host_key"),
                    "AuthorizedKeysFile " + os.path.join(directory, "authorized_keys"),
                    "PidFile " + os.path.join(directory, "sshd.pid"), "StrictModes no",
                    "PasswordAuthentication no", "KbdInteractiveAuthentication no",
                    "PermitRootLogin prohibit-password", "Subsystem sftp internal-sftp"]
        config = os.path.join(directory, "sshd_config")
        with open(config, "w") as f:
            f.write("\n".join(settings) + "\n")
        self.process = subprocess.Popen(["taskset", "-c", cores, SSHD, "-D", "-e", "-f", config],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        H.serving.append(self.process)
        self.options = ["-i", os.path.join(directory, "client_key"), "-o", "StrictHostKeyChecking=no", "-o",
                        "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes", "-o", "LogLevel=ERROR"]
        for _ in range(100):
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", self.port)) == 0:
                    return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.stop()
        raise H.Failure("sshd did not listen")

    def ssh_command(self):
        """rsync's -e: ssh to this daemon with AES-128-GCM."""
        return " ".join(["ssh", "-p", str(self.port), "-c", AES128_GCM] + self.options)

    def scp(self):
        return ["scp", "-q", "-c", AES128_GCM, "-P", str(self.port)] + self.options

    def stop(self):
        if self.process in H.serving:
            H.serving.remove(self.process)
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


def rows(ctx):
    client = ctx.client
    work = os.path.join(ctx.work, "net")
    made = {}
    running = []

    def stop_all():
        while running:
            running.pop().stop()

    def server(root, options=()):
        s = NetServer(ctx, root, options)
        running.append(s)
        return s

    def sshd():
        made["sshds"] = made.get("sshds", 0) + 1
        daemon = SshDaemon(os.path.join(work, "sshd-%d" % made["sshds"]), ctx.cores)
        running.append(daemon)
        return daemon

    def big_file():
        os.makedirs(work, exist_ok=True)
        big = os.path.join(work, "big")
        if "big" not in made:
            rows_local.write_big_file(big)
            made["big"] = H.sha256_of(big)
        return big

    # ---- the up-to-date mirror over TCP --------------------------------
    mirror_source = os.path.join(work, "mirror-source")
    mirror_root = os.path.join(work, "mirror-root")
    mirror = os.path.join(mirror_root, os.path.basename(mirror_source))
    mirror_ends = {}

    def mirror_setup():
        if "mirror" not in made:
            os.makedirs(work, exist_ok=True)
            rows_local.write_tree(mirror_source, 50000, lambda i: 1 + (i * 7919) % 65536)
            os.mkdir(mirror_root)
            H.run_pinned(ctx.cores, ["rsync", "-a", mirror_source + "/", mirror + "/"])
            if H.compare_trees(mirror_source, mirror):
                raise H.Failure("rsync -a did not make the mirror")
            made["mirror"] = True
        mirror_ends["server"] = server(mirror_root)
        mirror_ends["sshd"] = sshd()

    def mirror_unchanged(number):
        return H.compare_trees(mirror_source, mirror)

    mirror_row = H.Row(
        "TCP 50,000-file mirror already up to date, UPDATE",
        H.Contender("ours", lambda n: client.remote(mirror_ends["server"].port,
                                                    ["recursive", "perms", "mode=UPDATE", "upload", mirror_source,
                                                     "."]),
                    check=mirror_unchanged, stdin_text="\n"),
        H.Contender("rsync -a over ssh", lambda n: ["rsync", "-a", "-e", mirror_ends["sshd"].ssh_command(),
                                                    mirror_source + "/", "127.0.0.1:" + mirror + "/"],
                    check=mirror_unchanged),
        setup=mirror_setup, teardown=stop_all)

    sync_row = H.Row(
        "TCP 50,000-file mirror already in sync, sync",
        H.Contender("ours", lambda n: client.remote(mirror_ends["server"].port,
                                                    ["recursive", "sync", "upload", mirror_source, "."]),
                    check=mirror_unchanged, stdin_text="\n"),
        H.Contender("rsync -a over ssh", lambda n: ["rsync", "-a", "-e", mirror_ends["sshd"].ssh_command(),
                                                    mirror_source + "/", "127.0.0.1:" + mirror + "/"],
                    check=mirror_unchanged),
        setup=mirror_setup, teardown=stop_all)

    # ---- the 1 GiB download --------------------------------------------
    download_root = os.path.join(work, "download-root")
    landing = os.path.join(work, "landing")
    download_ends = {}

    def download_server(options=()):
        big = big_file()
        os.makedirs(download_root, exist_ok=True)
        if not os.path.exists(os.path.join(download_root, "big")):
            os.link(big, os.path.join(download_root, "big"))
        os.makedirs(landing, exist_ok=True)
        download_ends["server"] = server(download_root, options)

    def download_setup():
        download_server()
        download_ends["sshd"] = sshd()

    def landed(label, number):
        return os.path.join(landing, "%s-%d" % (label.split()[0], number))

    def fresh(label):
        def prepare(number):
            H.remove(landed(label, number))
            H.remove(landed(label, number - 1))
            H.drop_dirty_pages()
        return prepare

    def same_big(label):
        def check(number):
            got = H.sha256_of(os.path.join(landed(label, number), "big"))
            return None if got == made["big"] else "the file that landed differs from the source"
        return check

    def into(label, number):
        os.makedirs(landed(label, number), exist_ok=True)
        return landed(label, number)

    download_row = H.Row(
        "download 1 GiB, AES-128-GCM, SHA-256 digests, one channel",
        H.Contender("ours", lambda n: client.remote(download_ends["server"].port,
                                                    ["download", "big", into("ours", n)]),
                    fresh("ours"), same_big("ours"), stdin_text="\n"),
        H.Contender("scp", lambda n: download_ends["sshd"].scp() + [
            "127.0.0.1:" + os.path.join(download_root, "big"), into("scp", n) + "/"], fresh("scp"), same_big("scp")),
        setup=download_setup, teardown=stop_all)

    # ---- uploads of 1 GiB: the transports, the bonded channels ---------
    upload_root = os.path.join(work, "upload-root")
    upload_ends = {}

    def upload_setup(options):
        def setup():
            big_file()
            os.makedirs(upload_root, exist_ok=True)
            upload_ends["server"] = server(upload_root, options)
        return setup

    def landing_contender(label, directory, command):
        """A contender whose run lands the big file in directory(number),
        emptied before the run and checked by sha256 after it."""
        def prepare(number):
            H.remove(directory(number))
            H.remove(directory(number - 1))
            H.drop_dirty_pages()

        def check(number):
            got = H.sha256_of(os.path.join(directory(number), "big"))
            return None if got == made["big"] else "the file that landed differs from the source"
        return H.Contender(label, command, prepare, check, stdin_text="\n")

    def upload_contender(label, port_of, channels=1, transport="tcp"):
        directory = lambda n: os.path.join(upload_root, "%s-%d" % (label.split()[0], n))

        def command(number):
            os.makedirs(directory(number), exist_ok=True)
            return client.remote(port_of(), ["upload", big_file(), os.path.basename(directory(number))],
                                 channels=channels, transport=transport)

        return landing_contender(label, directory, command)

    def download_contender(label, port_of, transport="tcp"):
        return H.Contender(label, lambda n: client.remote(port_of(), ["download", "big", into(label, n)],
                                                          transport=transport),
                           fresh(label), same_big(label), stdin_text="\n")

    def transports_row(direction, contender, ends, setup):
        """WebSocket with TLS against TCP, with Kelv and TCP again beside
        them, each a contender(label, port_of, transport=...)."""
        return H.Row(
            "%s 1 GiB over WebSocket with TLS against TCP" % direction,
            contender("wss", lambda: ends["server"].ports["wss"], transport="wss"),
            contender("tcp", lambda: ends["server"].port),
            [contender("kelv", lambda: ends["server"].ports["kelv"], transport="kelv"),
             contender("tcp-again", lambda: ends["server"].port)],
            setup=setup, teardown=stop_all)

    transports_rows = [
        transports_row("upload", upload_contender, upload_ends, upload_setup(["wss=0", "kelv=0"])),
        transports_row("download", download_contender, download_ends, lambda: download_server(["wss=0", "kelv=0"]))]

    # ---- four bonded channels against one: both directions, both digests
    bonded_ends = {}

    def bonded_setup():
        big = big_file()
        os.makedirs(upload_root, exist_ok=True)
        os.makedirs(download_root, exist_ok=True)
        if not os.path.exists(os.path.join(download_root, "big")):
            os.link(big, os.path.join(download_root, "big"))
        os.makedirs(landing, exist_ok=True)
        bonded_ends["four"] = server(work, ["channels=4"])
        bonded_ends["one"] = server(work)

    def bonded_contender(label, channels, digest, direction):
        tag = "%s-%s-%s" % (label, digest, direction)
        if direction == "upload":
            directory = lambda n: os.path.join(upload_root, "%s-%d" % (tag, n))
            words = lambda n: ["upload", big_file(), os.path.relpath(directory(n), work)]
        else:
            directory = lambda n: os.path.join(landing, "%s-%d" % (tag, n))
            words = lambda n: ["download", os.path.relpath(os.path.join(download_root, "big"), work), directory(n)]

        def command(number):
            os.makedirs(directory(number), exist_ok=True)
            return client.remote(bonded_ends[label].port, ["digest=" + digest] + words(number), channels=channels)

        return landing_contender(label, directory, command)

    bonded_rows = [
        H.Row("four bonded channels against one, loopback, 1 GiB %s, %s" % (direction, digest),
              bonded_contender("four", 4, digest, direction), bonded_contender("one", 1, digest, direction),
              setup=bonded_setup, teardown=stop_all)
        for digest in ("SHA256", "XXH3") for direction in ("upload", "download")]

    return [mirror_row, sync_row, download_row] + transports_rows + bonded_rows
