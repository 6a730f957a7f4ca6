#!/usr/bin/env python3
"""Lists the slowest tests of a run from the reports in a folder: GoogleTest's JSON reports
(one a test program, each test's time inside) and CTest's JUnit report (one result a test).
Usage: slowest-tests.py <folder> [count]"""
import glob
import json
import os
import sys
import xml.etree.ElementTree as ElementTree


def program_reports(folder):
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
                yield seconds, f"{suite['name']}.{test['name']}", program


def ctest_reports(folder):
    for path in glob.glob(os.path.join(folder, "*.xml")):
        try:
            root = ElementTree.parse(path).getroot()
        except (OSError, ElementTree.ParseError):
            continue
        for test in root.iter("testcase"):
            try:
                seconds = float(test.get("time", "0"))
            except ValueError:
                continue
            yield seconds, test.get("name", "?"), None


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    times = list(program_reports(folder)) + list(ctest_reports(folder))
    if not times:
        return
    times.sort(key=lambda t: t[0], reverse=True)
    print(f"The {min(count, len(times))} slowest of {len(times)} tests:")
    for seconds, name, program in times[:count]:
        where = f"  ({program})" if program else ""
        print(f"  {seconds:8.3f} s  {name}{where}")


if __name__ == "__main__":
    main()
