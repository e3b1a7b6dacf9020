#!/usr/bin/env python3
"""The layer check at the header: every quoted #include of src/ against the layer stack.

The link check (dv_check_<layer>) refuses a call up the stack, but a header-only reach
(a type, an inline function, a constant) links clean. This reads the stack from the
dv_layer(<name> SOURCES ... USES ...) calls of the CMake files, bottom to top in the
order they stand, with the shared platform code (src/platform/, dv_platform) under all
of them, and fails when a file of a layer
  - includes a header of a layer above its own,
  - includes a header of a layer below that its USES list does not name,
  - or when a USES list names a layer above, or a layer none of its files include.
Names in USES that are no folder of src/ (dv_data, dv_backend, outside libraries) are
link-only and not checked here. Files of src/ outside every layer's folders (main.cpp)
are the program's, not a layer's.

usage: check_layers.py SOURCE_DIR   (prints each fault and exits 1, or one line and 0)
"""
import pathlib
import re
import sys

PLATFORM = ("dv_platform", "platform")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LAYER_CALL = re.compile(r"\bdv_layer\s*\(([^)]*)\)", re.S)


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def read_layers(root):
    """[(name, folders, uses)] bottom to top, the platform first."""
    layers = [(PLATFORM[0], {PLATFORM[1]}, [])]
    files = sorted(root.glob("CMakeLists.txt")) + sorted(root.glob("cmake/*.cmake"))
    for cmake in files:
        for call in LAYER_CALL.finditer(strip_comments(cmake.read_text())):
            words = call.group(1).split()
            if "SOURCES" not in words or words[0].startswith("<"):
                continue
            name, part, folders, uses = words[0], None, set(), []
            for w in words[1:]:
                if w in ("SOURCES", "USES"):
                    part = w
                elif part == "SOURCES":
                    m = re.match(r"src/([^/]+)/", w)
                    if m:
                        folders.add(m.group(1))
                elif part == "USES":
                    uses.append(w)
            layers.append((name, folders, uses))
    return layers


def check(root):
    layers = read_layers(root)
    rank = {name: i for i, (name, _, _) in enumerate(layers)}
    owner = {}
    for name, folders, _ in layers:
        for f in folders:
            owner[f] = name
    uses = {name: set(u) for name, _, u in layers}
    faults, included = [], {name: set() for name in rank}
    unnamed = {}  # (layer, target) -> [places], reported once per pair

    src = root / "src"
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src)
        layer = owner.get(rel.parts[0]) if len(rel.parts) > 1 else None
        if layer is None:
            continue
        text = path.read_text(errors="replace")
        for m in INCLUDE.finditer(text):
            target = owner.get(m.group(1).split("/", 1)[0])
            if target is None or target == layer:
                continue
            included[layer].add(target)
            line = text.count("\n", 0, m.start()) + 1
            where = f"src/{rel.as_posix()}:{line}: {layer} includes \"{m.group(1)}\" of {target}"
            if rank[target] > rank[layer]:
                faults.append(f"{where}, a layer above it")
            elif target not in uses[layer]:
                unnamed.setdefault((layer, target), []).append(where)

    for places in unnamed.values():
        more = f" (and {len(places) - 1} more)" if len(places) > 1 else ""
        faults.append(f"{places[0]}, which its USES list does not name{more}")

    for name, _, named in layers:
        for u in named:
            if u not in rank:
                continue  # link-only: no folder of src/
            if rank[u] > rank[name]:
                faults.append(f"{name} USES {u}, a layer above it")
            elif u not in included[name]:
                faults.append(f"{name} USES {u} but includes none of its headers")
    return layers, faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    layers, faults = check(pathlib.Path(sys.argv[1]))
    if len(layers) < 2:
        print("check_layers: no dv_layer calls found", file=sys.stderr)
        return 1
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) or USES entries break the layer stack")
        return 1
    print(f"layers hold: {len(layers)} layers, every include named in USES and below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
