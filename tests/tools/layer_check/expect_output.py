#!/usr/bin/env python3
"""Runs a command and checks its exit status and output.

Usage: expect_output.py --status N [--expect REGEX]... -- COMMAND [ARG]...
Fails (exit 1) when the status differs or a pattern is not found in stdout+stderr, printing the output.
"""
import argparse
import re
import subprocess
import sys


def main():
    argv = sys.argv[1:]
    if "--" not in argv:
        print("usage: expect_output.py --status N [--expect REGEX]... -- COMMAND [ARG]...")
        return 2
    split = argv.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("--status", type=int, required=True)
    parser.add_argument("--expect", action="append", default=[])
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]
    if command and command[0].endswith(".py"):
        command = [sys.executable] + command
    run = subprocess.run(command, capture_output=True, text=True)
    output = run.stdout + run.stderr
    problems = []
    if run.returncode != args.status:
        problems.append(f"exit status {run.returncode}, expected {args.status}")
    problems += [f"not in the output: {pattern}" for pattern in args.expect if not re.search(pattern, output)]
    if problems:
        print(output)
        print("\n".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
