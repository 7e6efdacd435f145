#!/usr/bin/env python3
"""Prints the ten slowest tests of the JUnit reports ctest wrote (--output-junit).

Each argument is one report; a report that is missing (its run never
started) is passed over, and so is a test that did not run. Each line gives the seconds, the tree the report
lies in and the test's name.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree


def cases(report):
    tree = os.path.basename(os.path.dirname(os.path.dirname(os.path.abspath(report))))
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        if case.get("status") == "notrun":
            continue
        yield float(case.get("time", "0")), tree, case.get("name", "?")


def main(reports):
    timed = [case for report in reports if os.path.exists(report) for case in cases(report)]
    if not timed:
        return
    print("\nten slowest tests:")
    for seconds, tree, name in sorted(timed, reverse=True)[:10]:
        print(f"  {seconds:8.1f} s  {tree:<10}  {name}")


if __name__ == "__main__":
    main(sys.argv[1:])
