#!/usr/bin/python3
"""Runs one unit test program compiled to wasm under node, less the tests the wasm build cannot run.

    run_wasm_test.py SKIPS PROGRAM.js
    run_wasm_test.py --summary CTEST_LOG     what the last run ran and skipped, and why

SKIPS lists, one a line, a test name pattern (fnmatch, "Suite.Test") and after it the reason; each test of
the program that matches is listed as skipped with its reason, and the others run.
"""
import fnmatch
import subprocess
import sys

# The toolchain's runtime takes node's fetch() for a browser's.
NODE = ["node", "--no-experimental-fetch"]


def main(skips_file, program):
    skips = []
    with open(skips_file) as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                pattern, _, reason = line.partition(" ")
                skips.append((pattern, reason.strip()))
    listing = subprocess.run(NODE + [program, "--gtest_list_tests"], capture_output=True, text=True, check=True)
    names, suite = [], ""
    for line in listing.stdout.splitlines():
        if not line.strip() or line.startswith("Running main"):
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            names.append(suite + line.split("#")[0].strip())
    skipped = []
    for name in names:
        for pattern, reason in skips:
            if fnmatch.fnmatchcase(name, pattern):
                skipped.append(name)
                print(f"[  SKIPPED ] {name}: {reason}")
                break
    if len(skipped) == len(names):
        return 77
    run = NODE + [program] + (["--gtest_filter=-" + ":".join(skipped)] if skipped else [])
    sys.stdout.flush()
    result = subprocess.run(run).returncode
    print(f"{len(names) - len(skipped)} run, {len(skipped)} skipped in the wasm build")
    return result


# Test programs the wasm build does not make (tests/CMakeLists.txt), with the reason.
LEFT_OUT = {
    "test_tools, test_e2e": "they run jigsaw-autoplay, jigsaw-cut and artgen as processes of their own",
    "Install.*": "they install the native game and run the desktop's validators",
}


def summary(log):
    ran = skipped = 0
    with open(log, errors="replace") as f:
        for line in f:
            if line.endswith("skipped in the wasm build\n"):
                parts = line.split()
                ran += int(parts[0])
                skipped += int(parts[2])
            elif line.startswith("[  SKIPPED ]"):
                print(line.rstrip())
    for what, why in LEFT_OUT.items():
        print(f"[  SKIPPED ] {what}: {why}")
    print(f"wasm unit tests: {ran} run, {skipped} skipped by name, {len(LEFT_OUT)} groups left out")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--summary":
        sys.exit(summary(sys.argv[2]))
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))
