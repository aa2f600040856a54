#!/usr/bin/env python3
"""Who calls whom in the game, read from a build's object files.

Each object file defines some symbols and uses others; a use of a symbol that
exactly one other object defines (strongly: inline functions and templates,
which every user carries its own copy of, do not count) is a call from the
first source to the second. From that graph the script prints

  * the largest circles of sources that call each other (strongly connected
    components), which is what a layer order has to break;
  * the calls between libraries that run against the order written in
    src/game/README.md (`--order`), one line per pair of libraries with a
    few of the symbols that make it.

Use a build without batched sources (no CMAKE_UNITY_BUILD), e.g.

    tools/layers/file_calls.py build-test
    tools/layers/file_calls.py build-test --order --detail 3
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys

STRONG = set("TDBRGSC")  # text, data, bss, read-only, small data, common


def objects(build):
    """(library, source, object) of every game source the build compiles; stale
    objects of moved sources are left out by going by the compile database."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    for c in commands:
        m = re.search(r"-o (\S+)", c["command"])
        if not m:
            continue
        obj = m.group(1)
        lm = re.match(r"src/CMakeFiles/([^/]+)\.dir/(.+)\.o$", obj)
        if not lm:
            continue
        path = os.path.join(c["directory"], obj)
        if os.path.exists(path):
            yield lm.group(1), "src/" + lm.group(2), path


def read_symbols(paths):
    """nm over many objects at once: {path: (defined, undefined)}."""
    out = {}
    batch = 200
    for i in range(0, len(paths), batch):
        chunk = paths[i : i + batch]
        text = subprocess.run(["nm", "-P", "-A", *chunk], capture_output=True, text=True,
                              check=True).stdout
        for line in text.splitlines():
            # "file.o: symbol T value size"
            head, _, rest = line.partition(": ")
            parts = rest.split()
            if len(parts) < 2:
                continue
            sym, kind = parts[0], parts[1]
            d, u = out.setdefault(head, (set(), set()))
            if kind == "U":
                u.add(sym)
            elif kind in STRONG:
                d.add(sym)
    return out


def tarjan(nodes, edges):
    index, low, stack, on, comps = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(100000)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            comps.append(comp)

    for v in nodes:
        if v not in index:
            visit(v)
    return comps


def demangle(names):
    text = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True).stdout
    return text.splitlines()


def read_order(readme):
    """The library order: the `| library | ...` table of src/game/README.md, lowest first."""
    order = []
    with open(readme, encoding="utf-8") as f:
        in_table = False
        for line in f:
            if line.startswith("| library"):
                in_table = True
                continue
            if in_table:
                if not line.startswith("|"):
                    break
                cell = line.split("|")[1].strip()
                if cell.startswith("`"):
                    order.append(cell.strip("` "))
    return order


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build")
    ap.add_argument("--top", type=int, default=3, help="circles to list")
    ap.add_argument("--list", action="store_true", help="list the files of each circle")
    ap.add_argument("--order", action="store_true", help="list the calls that run against the README's order")
    ap.add_argument("--detail", type=int, default=2, help="symbols shown per library pair")
    ap.add_argument("--game-only", action="store_true", default=True)
    args = ap.parse_args()

    objs = list(objects(args.build))
    lib_of = {src: lib for lib, src, _ in objs}
    syms = read_symbols([p for _, _, p in objs])
    src_of = {p: src for _, src, p in objs}
    definers = collections.defaultdict(set)
    for p, (d, _) in syms.items():
        for s in d:
            definers[s].add(src_of[p])
    edges = collections.defaultdict(set)
    why = collections.defaultdict(list)
    for p, (_, u) in syms.items():
        a = src_of[p]
        for s in u:
            ds = definers.get(s)
            if ds and len(ds) == 1:
                b = next(iter(ds))
                if b != a:
                    edges[a].add(b)
                    why[(a, b)].append(s)
    game = [s for s in lib_of if s.startswith("src/game/")]
    comps = sorted((c for c in tarjan(game, edges) if len(c) > 1), key=len, reverse=True)
    print(f"sources: {len(game)}  calls between them: {sum(len(edges[a]) for a in game)}")
    print(f"largest circle of sources that call each other: {len(comps[0]) if comps else 1}")
    for i, c in enumerate(comps[: args.top]):
        libs = collections.Counter(lib_of[s] for s in c)
        print(f"  circle {i + 1}: {len(c)} sources in " + ", ".join(f"{l} {n}" for l, n in libs.most_common()))
        if args.list:
            for s in sorted(c):
                print("    " + s)

    if args.order:
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "game", "README.md")
        order = read_order(readme)
        rank = {lib: i for i, lib in enumerate(order)}
        missing = sorted({lib_of[s] for s in game} - set(rank))
        if missing:
            print("libraries not in the README's order: " + ", ".join(missing))
        against = collections.defaultdict(list)
        for a in game:
            for b in edges[a]:
                la, lb = lib_of[a], lib_of.get(b)
                if lb is None or la not in rank or lb not in rank:
                    continue
                if rank[lb] > rank[la]:
                    against[(la, lb)].append((a, b))
        print(f"library pairs that call against the order: {len(against)}")
        for (la, lb), pairs in sorted(against.items(), key=lambda kv: -len(kv[1])):
            print(f"  {la} -> {lb}: {len(pairs)} file pairs")
            for a, b in pairs[: args.detail]:
                names = demangle(why[(a, b)][:2])
                print(f"      {a} -> {b}: {'; '.join(n[:100] for n in names)}")


if __name__ == "__main__":
    main()
