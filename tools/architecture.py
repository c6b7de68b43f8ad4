#!/usr/bin/env python3
"""Checks the engine's layering and draws it.

The engine libraries, what each uses and which third-party library each wraps are declared once,
in src/platform/CMakeLists.txt and cmake/ThirdParty.cmake; configuring the build writes them to
<build>/engine_libraries.json, which this tool reads.

  python3 tools/architecture.py check [--build DIR]   every include in src/ keeps to the layering,
                                                      and docs/architecture.dot is up to date
  python3 tools/architecture.py draw [--build DIR]    rewrites docs/architecture.dot and, with
                                                      Graphviz's dot, docs/architecture.svg

The rules `check` holds the sources to:
  - src/platform/ has no source file at its top level, and every folder in it is a declared library;
  - an engine file includes engine headers as "platform/<library>/<File>.hpp", only from its own
    library and the libraries it uses (directly or through them), and never a game header;
  - a third-party header is included only by an engine library that wraps that library;
  - game and app files include no third-party header, and game files no app header;
  - every quoted include names a file that exists, without "..";
  - an engine source file includes its own header first, so that every header compiles with
    what its own library sees.
"""
import argparse
import fnmatch
import json
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DOT_PATH = os.path.join("docs", "architecture.dot")
SVG_PATH = os.path.join("docs", "architecture.svg")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h")


class Manifest:
    def __init__(self, data):
        self.uses = {lib["name"]: lib["uses"] for lib in data["libraries"]}
        self.wraps = {lib["name"]: lib["wraps"] for lib in data["libraries"]}
        self.order = [lib["name"] for lib in data["libraries"]]
        self.headers = {p["name"]: p["headers"] for p in data["thirdParty"]}

    @staticmethod
    def load(build_dir):
        path = os.path.join(build_dir, "engine_libraries.json")
        if not os.path.exists(path):
            sys.exit(f"architecture: {path} is missing; configure the build first (scripts/build)")
        with open(path, encoding="utf-8") as f:
            return Manifest(json.load(f))

    def reachable(self, lib):
        """The libraries `lib` may include: itself and everything it uses, directly or not."""
        seen, todo = {lib}, [lib]
        while todo:
            for used in self.uses[todo.pop()]:
                if used not in seen:
                    seen.add(used)
                    todo.append(used)
        return seen

    def package_of(self, header):
        """The third-party library a header belongs to: an exact pattern beats a wildcard."""
        for exact in (True, False):
            for name, patterns in self.headers.items():
                for pattern in patterns:
                    wild = any(c in pattern for c in "*?[")
                    if wild != exact and fnmatch.fnmatchcase(header, pattern):
                        return name
        return None


def source_files(src):
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def owner_of(rel):
    """('engine', lib), ('game', folder) or ('app', 'app') for a path relative to src/."""
    parts = rel.split("/")
    if parts[0] == "platform":
        return ("engine", parts[1] if len(parts) > 2 else None)
    return ("app" if parts[0] == "app" else "game", parts[0])


def check_file(manifest, src, path, problems):
    rel = os.path.relpath(path, src).replace(os.sep, "/")
    kind, unit = owner_of(rel)
    if kind == "engine" and unit is None:
        problems.append(f"src/{rel}: sources in src/platform/ belong in a library folder")
        return
    if kind == "engine" and unit not in manifest.uses:
        return  # check_folders reports the folder
    allowed = manifest.reachable(unit) if kind == "engine" else None
    first = True
    for number, angled, target in includes(path):
        where = f"src/{rel}:{number}"
        if angled:
            package = manifest.package_of(target)
            if package is None:
                pass  # the standard library or the system
            elif kind != "engine":
                problems.append(f"{where}: <{target}> is {package}'s; {kind} code sees engine headers only")
            elif package not in manifest.wraps[unit]:
                problems.append(f"{where}: <{target}> is {package}'s, which {unit} does not wrap")
            continue
        check_quoted(src, rel, kind, unit, allowed, manifest, where, target, first, problems)
        first = False


def check_quoted(src, rel, kind, unit, allowed, manifest, where, target, first, problems):
    if ".." in target.split("/") or not os.path.isfile(os.path.join(src, target)):
        problems.append(f'{where}: "{target}" is not a file under src/ (includes are written from src/)')
        return
    target_kind, target_unit = owner_of(target)
    if kind == "engine":
        if target_kind != "engine":
            problems.append(f'{where}: "{target}" is game code; the engine never includes the game')
        elif target_unit not in allowed:
            uses = ", ".join(manifest.uses[unit]) or "nothing"
            problems.append(f'{where}: "{target}" is in {target_unit}, which {unit} does not use (it uses {uses})')
        own = rel[:-4] + ".hpp"
        if rel.endswith(".cpp") and first and os.path.isfile(os.path.join(src, own)) and target != own:
            problems.append(f'{where}: include "{own}" first, so the header is checked alone')
    elif kind == "game" and target_kind == "app":
        problems.append(f'{where}: "{target}" is app code; the game never includes the app')


def check_folders(manifest, src, problems):
    platform = os.path.join(src, "platform")
    for name in sorted(os.listdir(platform)):
        path = os.path.join(platform, name)
        if os.path.isdir(path) and name not in manifest.uses:
            problems.append(f"src/platform/{name}/ is not declared in src/platform/CMakeLists.txt")
    for lib in manifest.order:
        if not os.path.isdir(os.path.join(platform, lib)):
            problems.append(f"engine library {lib} has no folder src/platform/{lib}/")


def reduced_edges(manifest):
    """Uses-edges without those implied through another library, for a readable drawing."""
    edges = []
    for lib in manifest.order:
        for used in manifest.uses[lib]:
            through = any(used in manifest.reachable(other) for other in manifest.uses[lib] if other != used)
            if not through:
                edges.append((lib, used))
    return edges


def dot_text(manifest):
    lines = [
        "// Generated by tools/architecture.py draw from the build's engine_libraries.json; do not edit.",
        "digraph architecture {",
        '  graph [rankdir=TB, compound=true, fontname="Helvetica", fontsize=11, nodesep=0.25, ranksep=0.4];',
        '  node [shape=box, style="rounded,filled", fontname="Helvetica", fontsize=11, fillcolor="#d6e6f7"];',
        '  edge [color="#555555", arrowsize=0.7];',
        '  game [fillcolor="#fde2b8", label="game: src/match, characters, population, world, ...\\napp: src/app (main, runners)"];',
        "  subgraph cluster_engine {",
        '    label="engine layer: src/platform/<library>/"; labeljust=l; style="rounded"; color="#888888";',
        '    fontname="Helvetica"; fontsize=10;',
    ]
    for lib in manifest.order:
        wraps = manifest.wraps[lib]
        label = lib + (f"\\n<{', '.join(wraps)}>" if wraps else "")
        lines.append(f'    {lib} [label="{label}"];')
    lines.append("  }")
    # The game may use any library; one bold arrow into the cluster, from above its top library.
    top = max(manifest.order, key=lambda lib: len(manifest.reachable(lib)))
    lines.append(f'  game -> {top} [lhead=cluster_engine, style=bold];')
    for lib, used in reduced_edges(manifest):
        lines.append(f"  {lib} -> {used};")
    lines.append("}")
    return "\n".join(lines) + "\n"


def check_sources(manifest, src):
    """Every problem with the layering of the sources under `src`, one line each."""
    problems = []
    check_folders(manifest, src, problems)
    for path in source_files(src):
        check_file(manifest, src, path, problems)
    return problems


def run_check(args):
    manifest = Manifest.load(args.build)
    src = os.path.join(ROOT, "src")
    problems = check_sources(manifest, src)
    dot = os.path.join(ROOT, DOT_PATH)
    if not os.path.exists(dot) or open(dot, encoding="utf-8").read() != dot_text(manifest):
        problems.append(f"{DOT_PATH} does not match the libraries declared in CMake: "
                        "run python3 tools/architecture.py draw")
    for p in problems:
        print(p)
    count = sum(1 for _ in source_files(src))
    print(f"architecture: {len(manifest.order)} engine libraries, {count} source files, "
          f"{len(problems)} problem(s)")
    return 1 if problems else 0


def run_draw(args):
    manifest = Manifest.load(args.build)
    os.makedirs(os.path.join(ROOT, "docs"), exist_ok=True)
    dot = os.path.join(ROOT, DOT_PATH)
    with open(dot, "w", encoding="utf-8") as f:
        f.write(dot_text(manifest))
    print(f"wrote {DOT_PATH}")
    try:
        subprocess.run(["dot", "-Tsvg", dot, "-o", os.path.join(ROOT, SVG_PATH)], check=True)
    except FileNotFoundError:
        sys.exit("architecture: Graphviz's dot is not installed (apt-get install graphviz)")
    print(f"wrote {SVG_PATH}")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("command", choices=["check", "draw"])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the configured build folder")
    args = parser.parse_args()
    return run_check(args) if args.command == "check" else run_draw(args)


if __name__ == "__main__":
    sys.exit(main())
