#!/usr/bin/python3
"""Writes the seed corpus of the client's size and rate text fuzz targets:
fuzz/corpus/kob_size_text/ and fuzz/corpus/kob_rate_text/, one text a file.

The texts are the grammars' edges: every unit letter in both cases, the "i"
and byte-letter suffixes, offsets, fractions, separators, digits of another
script, and numbers around 2^31, 2^32 and 2^63.
"""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

BOUNDS = ["2147483647", "2147483648", "4294967296", "9223372036854775806",
          "9223372036854775807", "9223372036854775808", "99999999999999999999999"]
SIZE_TEXTS = BOUNDS + [
    "", "0", "1", "100M", "100 Mi", "1,024KiB", "10MB", "1.5M", "2mi", "2MI", "2Mb", "5Ei", "5E",
    "8Ei", "7Ei", "100i", "1 024", " 1", "-1", "M", "10K", "10KB", "10kb", "10KiB", ".5K", "1K+1",
    "1M-1", "100+1", "5b", "K", "0.0K", "1.5", "1KB+1", "1KiB", "2G+1", "1t-1", "3.3G", "8191P",
    "8192P", "10Ki", "1E", "1.2.3", "1K+2", "10Bi", "1K+1x", "1K+", ".", "1KK", "1KIB",
    "0.999999999999999999999K", "\u0661\u0662K", "1,,0", ",",
]
RATE_TEXTS = BOUNDS + [
    "", "Unlimited", "unlimited", "0", "100M", "100m", "100Mi", "1,000K", "100 M", "100MB", "100Mb",
    "abc", "-1", " 1M", "3G", "4294967296", "1Ei", "9E",
]


def write(name, texts):
    folder = os.path.join(ROOT, "fuzz", "corpus", name)
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    for i, text in enumerate(texts):
        with open(os.path.join(folder, "seed-%02d" % i), "wb") as f:
            f.write(text.encode("utf-8"))


write("kob_size_text", SIZE_TEXTS)
write("kob_rate_text", RATE_TEXTS)
