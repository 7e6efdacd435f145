"""The local rows: copies the test client makes within this machine (both
sides in the client, as a command of the tools API) beside cp and rsync.

  local 1 GiB, no digest      digest=NONE        against cp
  local 1 GiB, SHA-256        the default digest against cp (and one
                              SHA-256 pass of the file by openssl)
  10,000 x 1 KiB, perms       recursive perms    against rsync -a (cp -a)
  50,000 files, perms         the mirror's source against cp -a
  50,000-file mirror, UPDATE  an up-to-date mirror made by rsync -a first,
                              mode=UPDATE perms  against rsync -a
  SYNC over a mirror          mode=SYNC perms over an up-to-date mirror of
                              the 10,000 files against the same copy into
                              an empty folder; of 3,000 x 1 KiB and of the
                              50,000 files against rsync -a -W -I
"""
import os

import harness as H

GIB = 1 << 30


def write_big_file(path):
    """1 GiB of a pattern that no block repeats, read once more so that it
    sits in the page cache."""
    block = bytearray(os.urandom(1 << 20))
    with open(path, "wb") as f:
        for i in range(GIB >> 20):
            block[:8] = i.to_bytes(8, "little")
            f.write(block)
    os.sync()
    with open(path, "rb") as f:
        while f.read(1 << 22):
            pass


def write_tree(top, count, size_of):
    """count files in directories of 100 each, file i of size_of(i) bytes,
    with a few modes besides the default."""
    os.makedirs(top)
    modes = (0o644, 0o600, 0o755, 0o640)
    for i in range(count):
        d = os.path.join(top, "d%03d" % (i // 100))
        if i % 100 == 0:
            os.mkdir(d)
        path = os.path.join(d, "f%03d" % (i % 100))
        with open(path, "wb") as f:
            f.write(os.urandom(size_of(i)))
        os.chmod(path, modes[i % len(modes)])


def rows(ctx):
    client = ctx.client
    work = ctx.work
    big = os.path.join(work, "big")
    small = os.path.join(work, "small")
    mirror_source = os.path.join(work, "mirror-source")
    out = os.path.join(work, "out")
    made = {}

    def big_file():
        if "big" not in made:
            write_big_file(big)
            made["big"] = H.sha256_of(big)
        os.makedirs(out, exist_ok=True)

    def destination(label, number):
        return os.path.join(out, "%s-%d" % (label, number))

    def fresh(label):
        def prepare(number):
            H.remove(destination(label, number))
            H.remove(destination(label, number - 1))
            H.drop_dirty_pages()
        return prepare

    def same_file(label):
        def check(number):
            got = H.sha256_of(destination(label, number))
            return None if got == made["big"] else "the copy's sha256 differs from the source's"
        return check

    def file_row(name, words, references=()):
        return H.Row(
            name,
            H.Contender("ours", lambda n: client.local(words + ["upload", big, destination("ours", n)]),
                        fresh("ours"), same_file("ours"), stdin_text="\n"),
            H.Contender("cp", lambda n: ["cp", big, destination("cp", n)], fresh("cp"), same_file("cp")),
            list(references) + baseline(words), setup=big_file)

    def baseline(words):
        if ctx.baseline is None:
            return []
        return [H.Contender("baseline build",
                            lambda n: ctx.baseline.local(words + ["upload", big, destination("baseline", n)]),
                            fresh("baseline"), same_file("baseline"), stdin_text="\n")]

    # What one pass of the digest over the file costs here: a copy that
    # digests on both sides runs the two passes side by side, and should
    # take little longer than one.
    one_pass = H.Contender("one SHA-256 pass (openssl dgst)", lambda n: ["openssl", "dgst", "-sha256", big])

    def small_tree():
        if "small" not in made:
            write_tree(small, 10000, lambda i: 1024)
            made["small"] = True
        os.makedirs(out, exist_ok=True)

    # A checked copy goes at once, so that a row holds one copy of its tree
    # at a time (of the 50,000 files, 1.6 GB each) rather than one for every
    # contender.
    def same_tree(source, label):
        def check(number):
            difference = H.compare_trees(source, destination(label, number))
            H.remove(destination(label, number))
            return difference
        return check

    def tree_contender(label, source, command):
        return H.Contender(label, command, fresh(label), same_tree(source, label),
                           stdin_text="\n" if label == "ours" else "")

    tree_words = ["recursive", "perms", "digest=NONE", "upload"]

    def baseline_tree(source, words):
        if ctx.baseline is None:
            return []
        return [H.Contender("baseline build",
                            lambda n: ctx.baseline.local(words + [source + "/", destination("baseline", n)]),
                            fresh("baseline"), same_tree(source, "baseline"), stdin_text="\n")]

    small_row = H.Row(
        "local 10,000 x 1 KiB, recursive with permissions",
        tree_contender("ours", small,
                       lambda n: client.local(tree_words + [small + "/", destination("ours", n)])),
        tree_contender("rsync -a", small, lambda n: ["rsync", "-a", small + "/", destination("rsync -a", n)]),
        [tree_contender("cp -a", small, lambda n: ["cp", "-a", small, destination("cp -a", n)])] +
        baseline_tree(small, tree_words),
        setup=small_tree)

    # The mirror of 50,000 files of 1 B to 64 KiB, made once by rsync -a so
    # that every name, size, mode and time matches; each run then finds
    # nothing to do. The test client copies a source directory into an
    # existing destination directory, under its own name.
    mirror_parent = os.path.join(work, "mirror")
    mirror = os.path.join(mirror_parent, os.path.basename(mirror_source))

    def mirror_source_tree():
        if "mirror-source" not in made:
            write_tree(mirror_source, 50000, lambda i: 1 + (i * 7919) % 65536)
            made["mirror-source"] = True
        os.makedirs(out, exist_ok=True)

    def mirror_tree():
        if "mirror" not in made:
            mirror_source_tree()
            os.mkdir(mirror_parent)
            H.run_pinned(ctx.cores, ["rsync", "-a", mirror_source + "/", mirror + "/"])
            made["mirror"] = True
            if H.compare_trees(mirror_source, mirror):
                raise H.Failure("rsync -a did not make the mirror")
            made["source-times"] = times_of(mirror_source)

    def times_of(top):
        times = {}
        for d, dirs, files in os.walk(top):
            for name in dirs + files:
                path = os.path.join(d, name)
                times[os.path.relpath(path, top)] = os.lstat(path).st_mtime_ns // 1000000000
        return times

    # The times are judged to the second: the transfer carries whole
    # seconds, so that a directory's time set as the walk leaves it loses
    # its nanoseconds (rsync keeps them).
    def mirror_unchanged(number):
        difference = H.compare_trees(mirror_source, mirror)
        if difference:
            return difference
        want = made["source-times"]
        now = times_of(mirror)
        changed = sorted(k for k in want if now.get(k) != want[k])
        return "%d entries' times differ from the source's: %s" % (len(changed), changed[:3]) if changed else None

    # The baseline build, when given, runs the same command in the same rounds.
    mirror_words = ["recursive", "perms", "mode=UPDATE", "digest=NONE", "upload", mirror_source, mirror_parent]
    mirror_row = H.Row(
        "local 50,000-file mirror already up to date, UPDATE",
        H.Contender("ours", lambda n: client.local(mirror_words), check=mirror_unchanged, stdin_text="\n"),
        H.Contender("rsync -a", lambda n: ["rsync", "-a", mirror_source + "/", mirror + "/"],
                    check=mirror_unchanged),
        [] if ctx.baseline is None else
        [H.Contender("baseline build", lambda n: ctx.baseline.local(mirror_words), check=mirror_unchanged,
                     stdin_text="\n")],
        setup=mirror_tree)

    # The 50,000 files of the mirror's source copied afresh.
    many_row = H.Row(
        "local 50,000 files, recursive with permissions",
        tree_contender("ours", mirror_source,
                       lambda n: client.local(tree_words + [mirror_source + "/", destination("ours", n)])),
        tree_contender("cp -a", mirror_source, lambda n: ["cp", "-a", mirror_source, destination("cp -a", n)]),
        baseline_tree(mirror_source, tree_words),
        setup=mirror_source_tree)

    def sync_words(mode):
        return ["recursive", "perms", "mode=" + mode, "digest=NONE", "upload"]

    # SYNC writes every file again whatever the destination holds. Over an
    # up-to-date mirror, what it races: rsync told to do the same (-W -I:
    # every file written whole beside it, then renamed over it, as ours
    # does), and the --baseline build, each judged by check.
    def over_the_mirror(source, parent, check):
        mirrored = os.path.join(parent, os.path.basename(source))
        words = sync_words("SYNC") + [source, parent]
        settle = lambda n: H.drop_dirty_pages()  # noqa: E731
        ours = H.Contender("ours", lambda n: client.local(words), settle, check, stdin_text="\n")
        rsync = H.Contender("rsync -a -W -I over the mirror",
                            lambda n: ["rsync", "-a", "-W", "-I", source + "/", mirrored + "/"], settle, check)
        baseline = [] if ctx.baseline is None else [
            H.Contender("baseline build over the mirror", lambda n: ctx.baseline.local(words), settle, check,
                        stdin_text="\n")]
        return ours, rsync, baseline

    # A mirror of source under parent, made once by rsync -a.
    def synced_mirror(key, source, parent):
        if key not in made:
            os.mkdir(parent)
            H.run_pinned(ctx.cores, ["rsync", "-a", source + "/", os.path.join(parent, os.path.basename(source)) + "/"])
            made[key] = True

    # Over the 10,000 files it should also take no longer than the same
    # copy into an empty folder.
    sync_parent = os.path.join(work, "sync")
    sync_mirror = os.path.join(sync_parent, os.path.basename(small))

    def sync_tree():
        small_tree()
        synced_mirror("sync", small, sync_parent)

    sync_ours, sync_rsync, sync_baseline = over_the_mirror(small, sync_parent,
                                                           lambda n: H.compare_trees(small, sync_mirror))
    sync_row = H.Row(
        "local SYNC over an up-to-date 10,000-file mirror, against the same copy into an empty folder",
        sync_ours,
        H.Contender("ours into an empty folder",
                    lambda n: client.local(sync_words("SYNC") + [small + "/", destination("fresh", n)]),
                    fresh("fresh"), same_tree(small, "fresh"), stdin_text="\n"),
        [sync_rsync,
         tree_contender("rsync -a", small, lambda n: ["rsync", "-a", small + "/", destination("rsync -a", n)])] +
        sync_baseline,
        setup=sync_tree)

    # 3,000 files of 1 KiB, where what each run sets up weighs most.
    few = os.path.join(work, "few")
    few_parent = os.path.join(work, "sync-few")

    def few_tree():
        if "few" not in made:
            write_tree(few, 3000, lambda i: 1024)
            made["few"] = True
        synced_mirror("sync-few", few, few_parent)

    few_mirror = os.path.join(few_parent, os.path.basename(few))
    few_ours, few_rsync, few_baseline = over_the_mirror(few, few_parent, lambda n: H.compare_trees(few, few_mirror))
    few_row = H.Row("local SYNC over an up-to-date 3,000-file mirror, against rsync -a -W -I", few_ours, few_rsync,
                    few_baseline, setup=few_tree)

    # The 50,000 files over the UPDATE row's mirror, which holds them once
    # for both rows (1.6 GB). It runs after that row: a SYNC leaves whole
    # seconds where the source's times have nanoseconds, which the UPDATE
    # row's rsync would then write again.
    many_ours, many_rsync, many_baseline = over_the_mirror(mirror_source, mirror_parent, mirror_unchanged)
    many_sync_row = H.Row("local SYNC over an up-to-date 50,000-file mirror, against rsync -a -W -I", many_ours,
                          many_rsync, many_baseline, setup=mirror_tree)

    return [
        file_row("local copy 1 GiB warm, no digest", ["digest=NONE"]),
        file_row("local copy 1 GiB warm, SHA-256 digest", [], [one_pass]),
        small_row,
        many_row,
        mirror_row,
        few_row,
        sync_row,
        many_sync_row,
    ]
