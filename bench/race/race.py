#!/usr/bin/env python3
"""Races the programs a user runs (the test client, and the test server for
the network rows) against cp, rsync and scp in the same rounds, and prints
the table "row | ours | rival | ratio".

Every row runs its contenders in alternating order round after round (ours
first in one round, the rival first in the next), each pinned with taskset
to the same cores, each run's destination checked (sha256 or a compare of
the trees), and shows the medians: wall seconds and CPU seconds (user and
system, children included), and on the network rows the CPU seconds the
serving end (the test server, or sshd with its sessions) used during the
run. The ratio is the rival's median over ours: above 1 we are faster.
A run that fails ends the row, its line naming the run's error output and
the end of what the serving test server wrote (its session lines and its
errors).

  bench/race/race.py --build build [--rounds 5] [--cores 10-13]
                     [--work DIR] [--rows REGEX] [--harness-cores 8]
                     [--baseline OLD-BUILD]

The rows are those of rows_local.py and rows_net.py. With --baseline, the
1 GiB local copies, the fresh copies of the trees, the up-to-date mirror
and the SYNC over a mirror also race the test client of another build tree
(an earlier commit's), so that before and after come from the same rounds.
The machine may be shared: read the ratios, which both sides of a round
share, rather than the seconds."""
import argparse
import os
import re
import statistics
import sys
import tempfile

# No bytecode beside the sources in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as H  # noqa: E402
import rows_local  # noqa: E402
import rows_net  # noqa: E402


class Context:
    """What the rows are built from."""

    def __init__(self, programs, credentials, client, cores, work, baseline=None):
        self.programs = programs
        self.credentials = credentials
        self.client = client
        # The test client of the --baseline build; None without it.
        self.baseline = baseline
        self.cores = cores
        self.work = work


def race(row, rounds, cores):
    """The medians of every contender of row over rounds alternating
    rounds, {label: (seconds, cpu, serving cpu)} with the last None where
    nothing serves the row, and each contender's seconds round by round,
    {label: [seconds]}; raises Failure on a failed run or a wrong
    destination."""
    row.setup()
    contenders = row.contenders()
    times = {c.label: [] for c in contenders}
    try:
        for number in range(rounds):
            order = contenders if number % 2 == 0 else list(reversed(contenders))
            for c in order:
                c.prepare(number)
                served = H.serving_cpu()
                run = H.run_pinned(cores, c.command(number), stdin_text=c.stdin_text)
                served = H.serving_cpu() - served if H.serving else None
                if run.failure:
                    raise H.Failure("%s, round %d: %s %s" % (c.label, number + 1, run.failure, H.serving_log_tail()))
                wrong = c.check(number)
                if wrong:
                    raise H.Failure("%s, round %d: %s" % (c.label, number + 1, wrong))
                times[c.label].append((run.seconds, run.cpu, served))
    finally:
        row.teardown()
    medians = {label: tuple(None if runs[0][i] is None else statistics.median(r[i] for r in runs) for i in range(3))
               for label, runs in times.items()}
    return medians, {label: [r[0] for r in runs] for label, runs in times.items()}


def spread(over, under):
    """The least and the most of the round-by-round ratios over / under."""
    ratios = [o / u for o, u in zip(over, under)]
    return "rounds %.2f-%.2fx" % (min(ratios), max(ratios))


def shown(label, median):
    seconds, cpu, served = median
    serving = "" if served is None else ", serving end %.2f CPU-s" % served
    return "%s%.2f s (%.2f CPU-s%s)" % (label + " " if label else "", seconds, cpu, serving)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build tree with the test client and server")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--cores", default="10-13", help="the cores every contender is pinned to")
    parser.add_argument("--harness-cores", default="8", help="the cores this script runs on")
    parser.add_argument("--work", default=None, help="where the trees go (default: a temporary directory)")
    parser.add_argument("--rows", default="", help="run only the rows whose name matches this expression")
    parser.add_argument("--cipher", default="31", help="the test client's cipher code (hexadecimal)")
    parser.add_argument("--baseline", default=None, help="another build tree whose test client races beside ours")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("at least one round")
    os.sched_setaffinity(0, {int(c) for part in args.harness_cores.split(",")
                             for c in (range(int(part.split("-")[0]), int(part.split("-")[-1]) + 1))})

    programs = H.Programs(args.build)
    with tempfile.TemporaryDirectory(dir=args.work, prefix="race-") as work:
        credentials_dir = os.path.join(work, "credentials")
        os.mkdir(credentials_dir, 0o700)
        credentials = H.Credentials(credentials_dir)
        client = H.TestClient(programs, credentials, args.cipher)
        baseline = H.TestClient(H.Programs(args.baseline), credentials, args.cipher) if args.baseline else None
        ctx = Context(programs, credentials, client, args.cores, work, baseline)
        selected = re.compile(args.rows)
        lines = ["| row | ours | rival | ratio |", "|---|---|---|---|"]
        for row in rows_local.rows(ctx) + rows_net.rows(ctx):
            if not selected.search(row.name):
                continue
            if isinstance(row, H.Skipped):
                lines.append("| %s | - | - | %s |" % (row.name, row.reason))
                continue
            print("racing: %s" % row.name, file=sys.stderr, flush=True)
            try:
                medians, seconds = race(row, args.rounds, args.cores)
            except H.Failure as e:
                lines.append("| %s | - | - | failed: %s |" % (row.name, str(e).replace("|", "/").replace("\n", " ")))
                continue
            ours = medians[row.ours.label]
            rival = medians[row.rival.label]
            # A reference is read as the ratio column reads: another's
            # seconds over its own, above 1 it is the faster. Against the
            # rival too, since the transports row's Kelv is judged against
            # TCP, the rival there, not against ours.
            # Each ratio is shown with the least and the most of its rounds:
            # a single round on a shared machine may miss the median widely.
            rivals = "; ".join([shown(row.rival.label, rival)] + [
                shown(r.label, medians[r.label]) + " (reference: rival / it %.2fx, %s; ours / it %.2fx, %s)" %
                (rival[0] / medians[r.label][0], spread(seconds[row.rival.label], seconds[r.label]),
                 ours[0] / medians[r.label][0], spread(seconds[row.ours.label], seconds[r.label]))
                for r in row.references
            ])
            lines.append("| %s | %s | %s | %.2fx (%s) |" % (row.name, shown("", ours), rivals, rival[0] / ours[0],
                                                            spread(seconds[row.rival.label], seconds[row.ours.label])))
        print("medians of %d alternating rounds, pinned to cores %s; ratio = rival's seconds / ours, with the least "
              "and the most of the rounds' ratios" % (args.rounds, args.cores))
        print("\n".join(lines))


if __name__ == "__main__":
    main()
