"""The peer of bench_config: loads a settings file with configparser and reads every entry.

Usage: configparser_peer.py FILE RUNS
Prints the best time of RUNS runs in seconds and a checksum of what was read.
"""
import configparser
import sys
import time


def run(path):
    cp = configparser.RawConfigParser(strict=False, interpolation=None)
    cp.read(path, encoding="cp1255")
    total = 0
    for section in cp.sections():
        for key in list(cp[section].keys()):
            if key.startswith("num"):
                total += cp.getint(section, key)
            else:
                total += len(cp.get(section, key))
    return total


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    best = None
    checksum = 0
    for _ in range(runs):
        t0 = time.perf_counter()
        checksum = run(path)
        t = time.perf_counter() - t0
        best = t if best is None or t < best else best
    print(f"{best:.6f} {checksum}")


if __name__ == "__main__":
    main()
