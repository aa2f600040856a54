#!/usr/bin/env python3
"""Prints the benchmark report's table from the goals file and the JSON
results of every run of every benchmark program (PROGRAM.RUN.json in the
results folder, with seconds.txt giving each run's wall time)."""

import argparse
import glob
import json
import os
import re
import statistics
import sys

# Keys of a result that are not counters.
NOT_COUNTERS = {
    "family_index", "per_family_instance_index", "repetitions", "repetition_index", "threads",
    "iterations", "real_time", "cpu_time",
}
# Suffixes the benchmark library adds to a name that say how it was timed.
TIMING_SUFFIX = re.compile(r"/(iterations:\d+|manual_time|real_time|min_time:[0-9.]+|repeats:\d+)")


def read_goals(path):
    goals = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) != 4 or not re.fullmatch(r"(<=|>=|-)[0-9.]*", line[3]):
                sys.exit(f"{path}:{number}: expected PROGRAM BENCHMARK COUNTER (<=N | >=N | -)")
            goals.append(tuple(line))
    return goals


def read_results(folder):
    """{(program, benchmark, counter): [value per run]}, {(program, benchmark): error},
    {program: [seconds per run]}"""
    values, errors, seconds = {}, {}, {}
    for path in sorted(glob.glob(os.path.join(folder, "bench_*.json"))):
        program = os.path.basename(path).split(".")[0][len("bench_"):]
        try:
            with open(path, encoding="utf-8") as f:
                runs = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            continue
        for run in runs:
            name = TIMING_SUFFIX.sub("", run.get("name", ""))
            if run.get("error_occurred"):
                errors[(program, name)] = run.get("error_message", "error")
                continue
            for key, value in run.items():
                if key in NOT_COUNTERS or not isinstance(value, (int, float)) or isinstance(value, bool):
                    continue
                values.setdefault((program, name, key), []).append(float(value))
    timing = os.path.join(folder, "seconds.txt")
    if os.path.exists(timing):
        with open(timing, encoding="utf-8") as f:
            for line in f:
                program, value = line.split()
                seconds.setdefault(program[len("bench_"):], []).append(float(value))
    return values, errors, seconds


def figure(value):
    if value == 0 or 0.01 <= abs(value) < 10000:
        return f"{value:.3g}" if abs(value) < 100 else f"{value:.0f}"
    return f"{value:.2e}"


def verdict(goal, median):
    if goal == "-":
        return ""
    bound = float(goal[2:])
    met = median <= bound if goal.startswith("<=") else median >= bound
    return "pass" if met else "FAIL"


def print_table(header, rows):
    widths = [max(len(str(row[i])) for row in [header] + rows) for i in range(len(header))]
    line = lambda row: "| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--goals", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--header", default="")
    args = parser.parse_args()
    goals = read_goals(args.goals)
    values, errors, seconds = read_results(args.results)
    ran = {program for (program, _, _) in values} | {program for (program, _) in errors}

    print(args.header)
    print()
    rows, failed = [], 0
    for program, benchmark, counter, goal in goals:
        if program not in ran:
            continue
        runs = values.get((program, benchmark, counter))
        if runs:
            median = statistics.median(runs)
            result = verdict(goal, median)
            failed += result == "FAIL"
            rows.append((f"{program} {benchmark}", counter, goal, figure(median),
                         f"{figure(min(runs))}–{figure(max(runs))}", result))
        else:
            error = errors.get((program, benchmark), "not printed")
            failed += 1
            rows.append((f"{program} {benchmark}", counter, goal, "—", "—", f"FAIL ({error})"))
    print_table(("benchmark", "counter", "goal", "median", "min–max", "result"), rows)
    print()
    print(f"{len(rows) - failed} of {len(rows)} figures meet their goals")

    if seconds:
        print()
        print_table(("program", "runs", "seconds per run (median)"),
                    [(p, len(s), f"{statistics.median(s):.1f}") for p, s in sorted(seconds.items())])
        print(f"all runs: {sum(sum(s) for s in seconds.values()):.0f} s")


if __name__ == "__main__":
    main()
