#!/usr/bin/env python3
"""Compare two result files of the batch benchmark value by value.

The batch lines (ZEFO_BENCH_LINES) and the area store (ZEFO_BENCH_STORE) of bench/batch_rates_bench are text:
words and numbers (decimal or hexadecimal floating point). Two builds whose results should agree up to
rounding give files of the same words and numbers that differ in their last digits. This prints how many
numbers differ, the largest relative difference |a - b| / max(|a|, |b|) and the lines where the largest ones
are, and fails (exit 1) when the files differ in anything but numbers or by more than --tolerance.

    tools/compare_result_files.py old/store.txt new/store.txt [--tolerance 1e-12] [--show 5]
"""
import argparse
import math
import sys


def number(word):
    """The word's value, or None when it is not a number."""
    try:
        return float.fromhex(word) if "0x" in word.lower() else float(word)
    except ValueError:
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--tolerance", type=float, default=1e-12, help="largest relative difference accepted")
    parser.add_argument("--show", type=int, default=5, help="how many of the largest differences to print")
    args = parser.parse_args()
    with open(args.old) as f:
        old = f.read().splitlines()
    with open(args.new) as f:
        new = f.read().splitlines()
    if len(old) != len(new):
        print(f"line counts differ: {len(old)} / {len(new)}")
        return 1
    numbers = 0
    differences = []   # (relative difference, line number, old word, new word)
    for line, (a_line, b_line) in enumerate(zip(old, new), start=1):
        a_words, b_words = a_line.split(), b_line.split()
        if len(a_words) != len(b_words):
            print(f"line {line}: word counts differ")
            return 1
        for a_word, b_word in zip(a_words, b_words):
            a, b = number(a_word), number(b_word)
            if a is None or b is None:
                if a_word != b_word:
                    print(f"line {line}: '{a_word}' / '{b_word}'")
                    return 1
                continue
            numbers += 1
            if a == b or (math.isnan(a) and math.isnan(b)):
                continue
            scale = max(abs(a), abs(b))
            differences.append((abs(a - b) / scale if scale > 0 else math.inf, line, a_word, b_word))
    differences.sort(reverse=True)
    largest = differences[0][0] if differences else 0.0
    print(f"{numbers} numbers, {len(differences)} differ, largest relative difference {largest:.3g}")
    for relative, line, a_word, b_word in differences[: args.show]:
        print(f"  line {line}: {a_word} / {b_word} ({relative:.3g})")
    return 0 if largest <= args.tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
