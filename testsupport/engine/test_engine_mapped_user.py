"""A session the server, run as root, gives to another local user (nobody),
driven through the real engine program: what the session makes is that
user's, and it may do only what that user may: it makes no device, gives
none of root's files away and sets no set-user-id bit on them, while its
ordinary operations work as for any user."""
import os
import pwd
import stat
import subprocess
import sys
import unittest

import test_engine_operations as O
from test_engine import ready
from test_engine_operations import LIST_LINE, notifications, texts, tree_contents

# What the receiving side applies of an rsync -a like run, as the desktop
# client asks for it.
SYNC = dict(sync_ex=1, sync_ex_rsync_compat=1, sync_ex_include_size_ident=1, sync_ex_include_size_different=1,
            sync_ex_exclude_modified_size_ident=1, preserve_permission=1, preserve_modified=1,
            preserve_permission_timestamps_on_dir_exit=1)


# Run as the user: replaces each file of a folder whose name ends with a
# suffix, as soon as it is made, by a link to a target.
SWAP_FOR_LINK = r"""
import ctypes, os, struct, sys
folder, target, suffix = sys.argv[1:4]
libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init()
IN_CREATE = 0x100
libc.inotify_add_watch(watch, folder.encode(), IN_CREATE)
print("watching", flush=True)
swaps = 0
while True:
    events = os.read(watch, 65536)
    at = 0
    while at < len(events):
        length = struct.unpack_from("iIII", events, at)[3]
        name = events[at + 16:at + 16 + length].rstrip(b"\0").decode()
        at += 16 + length
        if name.endswith(suffix):
            swaps += 1
            link = os.path.join(folder, ".link%d" % swaps)
            os.symlink(target, link)
            os.rename(link, os.path.join(folder, name))
"""


def nobody():
    try:
        entry = pwd.getpwnam("nobody")
    except KeyError:
        return None
    return (entry.pw_uid, entry.pw_gid) if entry.pw_uid != 0 else None


@unittest.skipUnless(ready("ZYR_ENGINE", "ZYR_TEST_SERVER"), "ZYR_ENGINE or ZYR_TEST_SERVER is not set")
@unittest.skipUnless(os.geteuid() == 0 and nobody(), "needs root and the user nobody")
class MappedUser(O.OperationsTest):
    def start_server(self, options=(), **kwargs):
        # nobody reaches the root, which is its own, as a user's home.
        os.chmod(self.work, 0o755)
        server = super().start_server(options=["unix-user=nobody"] + list(options), **kwargs)
        os.chmod(server.dir, 0o755)
        self.uid, self.gid = nobody()
        os.chown(server.root, self.uid, self.gid)
        return server

    def upload(self, sources, destination, **fields):
        return self.run_operation("operation_create_transfer", source_paths=texts(*sources),
                                  destination_path=destination, copy_in_recursive=1,
                                  destination_host="127.0.0.1", destination_port=self.server.port, **fields)

    def attempt(self, name, **fields):
        """Runs an operation the server may refuse at its start; its result."""
        op = self.e.call(name, term_id=self.term, **fields)["head"]["operation_id"]
        self.e.call("operation_start", term_id=self.term, operation_id=op)
        result = self.wait(op)
        self.assertEqual(self.e.call("operation_release", term_id=self.term, operation_id=op)["head"]["result"], 0)
        return result

    def roots_file(self, name, mode=0o644):
        path = os.path.join(self.server.root, name)
        with open(path, "w") as f:
            f.write("root's\n")
        os.chmod(path, mode)
        return path

    def owners_beneath(self, top):
        """Each entry beneath top, top included, by its path relative to
        top, with its owner and group."""
        out = {".": (os.lstat(top).st_uid, os.lstat(top).st_gid)}
        for d, dirs, names in os.walk(top):
            for n in dirs + names:
                st = os.lstat(os.path.join(d, n))
                out[os.path.relpath(os.path.join(d, n), top)] = (st.st_uid, st.st_gid)
        return out

    def test_a_device_offered_is_not_made(self):
        tree = os.path.join(self.local, "tree")
        os.makedirs(tree)
        os.mknod(os.path.join(tree, "disk"), 0o644 | stat.S_IFBLK, os.makedev(7, 0))
        os.mknod(os.path.join(tree, "mem"), 0o644 | stat.S_IFCHR, os.makedev(1, 1))
        with open(os.path.join(tree, "plain.txt"), "w") as f:
            f.write("plain\n")
        _, result = self.upload([tree], "up", sync_ex_devices=1, **SYNC)
        landed = os.path.join(self.server.root, "up", "tree")
        made = [n for n in os.listdir(landed) if not stat.S_ISREG(os.lstat(os.path.join(landed, n)).st_mode) or
                os.lstat(os.path.join(landed, n)).st_uid != self.uid]
        self.assertEqual(made, [], result)
        self.assertEqual(os.listdir(landed), ["plain.txt"], result)

    def test_roots_files_are_not_given_away_or_made_set_user_id(self):
        given = self.roots_file("given.txt")
        flagged = self.roots_file("flagged.txt", 0o755)
        _, result = self.run_operation("operation_create_chattr", paths=texts("given.txt"), use_owner_uid_num=1,
                                       uid_num=self.uid)
        self.assertNotEqual(result, (0, 0))
        _, result = self.run_operation("operation_create_chattr", paths=texts("flagged.txt"), use_mode_subst=1,
                                       mode_subst=0o4755)
        self.assertNotEqual(result, (0, 0))
        for path, mode in ((given, 0o644), (flagged, 0o755)):
            st = os.lstat(path)
            self.assertEqual((st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)), (0, 0, mode), path)

    def test_an_upload_into_a_folder_the_user_cannot_enter_is_refused_for_its_access(self):
        # root's own folder, shut to others by its mode or by an entry of its
        # access list naming the user.
        closed = os.path.join(self.server.root, "closed")
        os.makedirs(closed, mode=0o700)
        listed = os.path.join(self.server.root, "listed")
        os.makedirs(listed, mode=0o777)
        os.chmod(listed, 0o777)
        subprocess.run(["setfacl", "-m", "u:%d:---" % self.uid, listed], check=True)
        tree, _ = self.make_tree()
        for folder in ("closed", "listed"):
            for destination in (folder, folder + "/new"):
                _, result = self.upload([os.path.join(tree, "b.txt")], destination)
                self.assertEqual(result[1], 0xA003, (destination, result))
            self.assertEqual(os.listdir(os.path.join(self.server.root, folder)), [], folder)

    def test_a_download_from_a_folder_the_user_cannot_enter_is_refused_for_its_access(self):
        # root's folder shut to others, a file in it named or the folder
        # walked: nothing is sent, for the user's want of access.
        closed = os.path.join(self.server.root, "closed")
        os.makedirs(closed, mode=0o700)
        self.roots_file("closed/in.txt")
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        for source in ("closed/in.txt", "closed"):
            result = self.attempt("operation_create_transfer", source_paths=texts(source), destination_path=back,
                                  copy_in_recursive=1, source_host="127.0.0.1", source_port=self.server.port)
            self.assertEqual(result[1], 0xA003, (source, result))
        self.assertEqual(os.listdir(back), [])

    def test_what_the_session_itself_opens_for_the_client_it_opens_as_the_user(self):
        # A folder closed to nobody by an access-list entry, and a files-from
        # list only root may read: the session looked at both as the server.
        closed = os.path.join(self.server.root, "closed")
        os.makedirs(closed, mode=0o755)
        subprocess.run(["setfacl", "-m", "u:%d:---" % self.uid, closed], check=True)
        os.makedirs(os.path.join(self.server.root, "open"))
        with open(os.path.join(self.server.root, "open", "a.txt"), "w") as f:
            f.write("a\n")
        with open(self.roots_file("list", 0o600), "w") as f:
            f.write("a.txt\n")
        for folder, reason in (("closed", 0xA003), ("open", 0), ("..", 0)):
            self.assertEqual(self.attempt("operation_create_cwd", new_work_dir=folder)[1], reason, folder)
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        result = self.attempt("operation_create_transfer", source_paths=texts("open"), destination_path=back,
                              copy_in_recursive=1, source_host="127.0.0.1", source_port=self.server.port, sync_ex=1,
                              sync_ex_rsync_compat=1, sync_ex_files_from=":list")
        self.assertEqual(result[1], 0xA003)
        self.assertEqual(os.listdir(back), [])

    def test_a_sync_upload_gives_its_folders_and_files_to_the_user(self):
        tree, _ = self.make_tree()
        os.makedirs(os.path.join(tree, "sub", "deeper"))
        _, result = self.upload([tree], "up", **SYNC)
        self.assertEqual(result, (0, 0))
        up = os.path.join(self.server.root, "up")
        owners = self.owners_beneath(up)
        # rsync's rule: a source folder named without a trailing "/" is made
        # inside the destination.
        self.assertEqual(set(owners), {".", "tree", "tree/a.bin", "tree/b.txt", "tree/sub", "tree/sub/c.bin",
                                       "tree/sub/deeper"})
        self.assertEqual({p: o for p, o in owners.items() if o != (self.uid, self.gid)}, {})

    def test_what_it_makes_in_a_set_group_id_folder_takes_the_folders_group(self):
        # As nobody's own mkdir, touch or rsync -a without -g there: the
        # kernel gives what is made the folder's group, folders keep the bit.
        shared = os.path.join(self.server.root, "shared")
        os.makedirs(shared)
        os.chown(shared, self.uid, 4242)
        os.chmod(shared, 0o2775)
        tree, _ = self.make_tree()
        os.symlink("b.txt", os.path.join(tree, "l"))
        for kind, fields in (("plain", {}), ("sync", dict(SYNC, sync_ex_make_filelinks=1))):
            _, result = self.upload([tree], "shared/" + kind, **fields)
            self.assertEqual(result, (0, 0), kind)
        # Run again over a changed file, the old one kept in a folder made
        # for it.
        with open(os.path.join(tree, "b.txt"), "w") as f:
            f.write("changed\n")
        _, result = self.upload([tree], "shared/sync", sync_ex_make_filelinks=1, sync_ex_backup=1,
                                sync_ex_backup_dir="bak", **SYNC)
        self.assertEqual(result, (0, 0))
        _, result = self.run_operation("operation_create_mkd", paths=texts("shared/m/n"), parents=1)
        self.assertEqual(result, (0, 0))
        _, result = self.run_operation("operation_create_link", targets=texts("shared/sync/tree/b.txt"), symbolic=1,
                                       link_name_or_directory="shared/m/l")
        self.assertEqual(result, (0, 0))
        _, result = self.run_operation("operation_create_rop", use_transfer=1,
                                       transfer=dict(source_paths=texts("shared/plain"),
                                                     destination_path="shared/copy", copy_in_recursive=1))
        self.assertEqual(result, (0, 0))
        owners = self.owners_beneath(shared)
        for made in ("plain/sub/c.bin", "sync/tree/sub", "sync/tree/l", "m/n", "m/l", "copy/sub/c.bin", "copy/l",
                     "sync/bak/tree/b.txt"):
            self.assertIn(made, owners)
        self.assertEqual({p: o for p, o in owners.items() if o != (self.uid, 4242)}, {})
        for d, dirs, _ in os.walk(shared):
            for n in dirs:
                self.assertTrue(os.lstat(os.path.join(d, n)).st_mode & stat.S_ISGID, os.path.join(d, n))

    def test_the_callback_scripts_files_are_made_as_the_user_in_its_own_store(self):
        # The store below the user's home: what the session makes there is
        # the user's, and a name swapped for a link to root's file while it
        # is made leads nothing of the server's to be written there.
        store = os.path.join(self.work, "store")
        os.makedirs(store)
        self.start_server(options=["callback-store=" + store])
        os.chown(store, self.uid, self.gid)
        self.e = self.start_engine()
        self.assertEqual(self.e.begin()["head"]["result"], 0)
        self.term, reason = self.connect_terminal(self.e)
        self.assertEqual(reason, 0)
        victim = os.path.join(self.work, "victim")
        with open(victim, "w") as f:
            f.write("root's\n")
        racer = subprocess.Popen(["setpriv", "--reuid=%d" % self.uid, "--regid=%d" % self.gid, "--clear-groups",
                                  sys.executable, "-c", SWAP_FOR_LINK, store, victim, ".param"],
                                 stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(racer.stdout.readline(), "watching\n")
            # A print whose file was swapped before it was opened fails: the
            # user cannot write where the link leads.
            for _ in range(40):
                self.run_operation("operation_create_pwd")
        finally:
            racer.kill()
            racer.communicate()
        with open(victim) as f:
            self.assertEqual(f.read(), "root's\n")
        outputs = [os.lstat(os.path.join(store, n)) for n in os.listdir(store) if n.endswith(".out")]
        self.assertEqual(len(outputs), 40)
        self.assertEqual({(st.st_uid, st.st_gid) for st in outputs}, {(self.uid, self.gid)})

    def test_ordinary_operations_still_work(self):
        tree, sizes = self.make_tree()
        _, result = self.upload([tree], "up")
        self.assertEqual(result, (0, 0))
        root = self.server.root
        self.assertEqual(self.owners_beneath(os.path.join(root, "up")),
                         {p: (self.uid, self.gid) for p in (".", "a.bin", "b.txt", "sub", "sub/c.bin")})
        back = os.path.join(self.local, "back")
        os.makedirs(back)
        _, result = self.run_operation("operation_create_transfer", source_paths=texts("up"),
                                       destination_path=back, copy_in_recursive=1,
                                       source_host="127.0.0.1", source_port=self.server.port)
        self.assertEqual(result, (0, 0))
        self.assertEqual({n: len(b) for n, b in tree_contents(os.path.join(back, "up")).items()}, sizes)
        op, result = self.run_operation("operation_create_listraw", paths=texts("up"), command_options="-ln")
        self.assertEqual(result, (0, 0))
        lines = "".join(v[0] for c, v in notifications(self.e.data, op) if c == LIST_LINE)
        self.assertEqual(sorted(line.split()[-1] for line in lines.splitlines() if line.startswith(("-", "d"))),
                         ["a.bin", "b.txt", "sub"], lines)
        self.assertTrue(all(line.split()[2:4] == [str(self.uid), str(self.gid)]
                            for line in lines.splitlines() if line.startswith(("-", "d"))), lines)
        _, result = self.run_operation("operation_create_mkd", paths=texts("m/n"), parents=1)
        self.assertEqual(result, (0, 0))
        st = os.lstat(os.path.join(root, "m", "n"))
        self.assertEqual((st.st_uid, st.st_gid), (self.uid, self.gid))
        _, result = self.run_operation("operation_create_rename", sources=texts("up/b.txt"),
                                       destination="m/b.txt")
        self.assertEqual(result, (0, 0))
        self.assertTrue(os.path.isfile(os.path.join(root, "m", "b.txt")))
        _, result = self.run_operation("operation_create_remove", targets=texts("up"), recursive=1)
        self.assertEqual(result, (0, 0))
        self.assertFalse(os.path.exists(os.path.join(root, "up")))


if __name__ == "__main__":
    unittest.main()
