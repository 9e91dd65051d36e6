#!/usr/bin/env python3
"""Prints the include edges between the libraries of src/ and checks that they point down.

    tools/layers.py [--src DIR] [--check]

Each folder of src/ is one library (ui/ with its framework, screens and HUD is one). The layer
order, lowest first, is the GAME_LAYERS list of src/CMakeLists.txt, which builds the libraries;
docs/architecture.md says what each may know. The tool prints every edge "a -> b (n)" with the
number of include lines behind it, then any cycle and every include that points up. With --check
it exits 1 when there is one (the test suite runs it so).
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LAYERS_SOURCE = os.path.join(ROOT, "src", "CMakeLists.txt")


def read_layers(path):
    """The layer order, lowest first, as src/CMakeLists.txt builds it (its GAME_LAYERS list)."""
    with open(path, encoding="utf-8") as source:
        match = re.search(r"set\(GAME_LAYERS\s+([^)]*)\)", source.read())
    if not match:
        sys.exit(f"{path}: no set(GAME_LAYERS ...)")
    return match.group(1).split()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inl")


def library_of(path, layers):
    """The library a path relative to src/ belongs to, or None (the engine, the standard)."""
    for layer in sorted(layers, key=len, reverse=True):
        if path == layer or path.startswith(layer + "/"):
            return layer
    return None


def include_lines(src, layers):
    """Yields (file relative to src/, line number, included library) for every include of ours."""
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src)
            with open(path, encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        target = match.group(1)
                        if target.startswith("src/"):
                            target = target[len("src/"):]
                        yield relative, number, library_of(target, layers)


def tangles(edges):
    """The groups of libraries that reach each other (strongly connected, two or more), each
    sorted; an acyclic graph has none."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for after in sorted(edges.get(node, ())):
            if after not in index:
                visit(after)
                low[node] = min(low[node], low[after])
            elif after in on_stack:
                low[node] = min(low[node], index[after])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return groups


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(ROOT, "src"))
    parser.add_argument("--check", action="store_true", help="exit 1 on a cycle or an upward include")
    args = parser.parse_args()

    layers = read_layers(LAYERS_SOURCE)
    rank = {layer: index for index, layer in enumerate(layers)}
    counts = {}
    upward = []
    for relative, number, target in include_lines(args.src, layers):
        source = library_of(relative, layers)
        if source is None:
            print(f"{relative}: not in any library of {layers}", file=sys.stderr)
            return 1
        if target is None or target == source:
            continue
        counts[(source, target)] = counts.get((source, target), 0) + 1
        if rank[target] > rank[source]:
            upward.append(f"{relative}:{number} -> {target}")

    edges = {}
    for (source, target), count in sorted(counts.items(), key=lambda item: (rank[item[0][0]], rank[item[0][1]])):
        print(f"{source} -> {target} ({count})")
        edges.setdefault(source, set()).add(target)
    cycles = tangles(edges)
    for group in cycles:
        print("cycle through: " + ", ".join(group))
    if not cycles:
        print("cycle: none")
    print(f"upward includes: {len(upward)}")
    for line in upward:
        print("  " + line)
    return 1 if args.check and (cycles or upward) else 0


if __name__ == "__main__":
    sys.exit(main())
