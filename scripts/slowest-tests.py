#!/usr/bin/env python3
"""Lists the slowest tests of a run from the GoogleTest JSON reports in a folder.
Usage: slowest-tests.py <folder> [count]"""
import glob
import json
import os
import sys


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    times = []
    for path in glob.glob(os.path.join(folder, "*.json")):
        try:
            with open(path, encoding="utf-8") as f:
                report = json.load(f)
        except (OSError, ValueError):
            continue
        program = os.path.splitext(os.path.basename(path))[0]
        for suite in report.get("testsuites", []):
            for test in suite.get("testsuite", []):
                seconds = float(str(test.get("time", "0s")).rstrip("s") or 0)
                times.append((seconds, program, f"{suite['name']}.{test['name']}"))
    if not times:
        return
    times.sort(reverse=True)
    print(f"The {min(count, len(times))} slowest of {len(times)} tests:")
    for seconds, program, name in times[:count]:
        print(f"  {seconds:8.3f} s  {name}  ({program})")


if __name__ == "__main__":
    main()
