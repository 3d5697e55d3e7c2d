#!/usr/bin/env python3
"""Checks that the game's sources include only downward through its layers.

Every folder under src/ is one layer (src/platform/sdl is its own, above src/platform); the files directly
in src/ are the game's start-up, on top of all of them. A source may include from its own folder and from
the folders its layer builds on, listed below. Anything else is a wrong-way include, and so is any cycle of
includes between two folders. Each folder's CMakeLists.txt may link (zk_add_subsystem DEPS) only the
libraries of the layers it builds on, and must link every game layer it includes from. Prints every
offending line as FILE:LINE and exits 1 when there is one.

  check_layers.py SRC_DIR           check a source tree
  check_layers.py --self-test       check that a planted wrong include and a planted cycle are caught
"""

import re
import sys
import tempfile
from pathlib import Path

# What each layer builds on, from the ground up. Includes of the standard library and of outside libraries
# (<...>) are not checked here; the raster's "standard library only" is checked by NO_OUTSIDE below.
# The game's layers know nothing of the SDL backend; only what starts or drives the game does.
GAME = ["platform", "raster", "catalogue", "shell", "cutting", "play", "pages"]
LAYERS = {
    "platform": [],
    "raster": [],
    "catalogue": GAME[:2],
    "shell": GAME[:3],
    "cutting": GAME[:4],
    "play": GAME[:5],
    "pages": GAME[:6],
    "platform/sdl": ["platform"],
    # The headless runner, the script language and the dump: what tools, tests and the web page's test
    # hooks drive the game with.
    "autoplay": GAME + ["platform/sdl"],
    # The game's start-up and the registration of its components.
    "": GAME + ["platform/sdl", "autoplay"],
}
# Layers that may include nothing but the standard library and themselves.
NO_OUTSIDE = {"raster"}
STANDARD_HEADERS = set(
    "algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono cinttypes climits "
    "cmath compare concepts condition_variable csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime "
    "deque exception filesystem format fstream functional initializer_list iomanip ios iosfwd iostream "
    "istream iterator limits list map memory memory_resource mutex new numbers numeric optional ostream "
    "queue random ranges ratio regex set shared_mutex span sstream stack stdexcept string string_view "
    "system_error thread tuple type_traits typeinfo unordered_map unordered_set utility variant vector "
    "version".split())
# The compiler's own vector intrinsics are no outside library.
COMPILER_HEADERS = {"emmintrin.h", "immintrin.h", "wasm_simd128.h"}
# A subsystem library's layer: zk_platform_sdl is platform/sdl, zk_x is x.
LIBRARY = re.compile(r"\bzk_add_subsystem\s*\(\s*NAME\s+(\w+)((?:\s+DEPS)?[^)]*)\)", re.S)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(aRelative: Path) -> str:
    parts = aRelative.parts
    if len(parts) == 1:
        return ""
    if parts[0] == "platform" and len(parts) > 2 and parts[1] == "sdl":
        return "platform/sdl"
    return parts[0]


def layer_of_include(aTarget: str) -> str:
    if aTarget.startswith("platform/sdl/"):
        return "platform/sdl"
    return aTarget.split("/", 1)[0] if "/" in aTarget else ""


def check(aSrc: Path) -> list:
    problems = []
    edges = {}
    for path in sorted(aSrc.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(aSrc)
        own = layer_of(relative)
        if own not in LAYERS:
            problems.append(f"{path}: folder '{own}' is in no layer (add it to the layering table)")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, target = match.groups()
            if quote == "<":
                if own in NO_OUTSIDE and target not in STANDARD_HEADERS | COMPILER_HEADERS:
                    problems.append(f"{path}:{number}: <{target}> in '{own}', which uses the standard library only")
                continue
            if "/" not in target:
                continue  # a file beside this one
            other = layer_of_include(target)
            if other == own:
                continue
            edges.setdefault(own, set()).add(other)
            if other not in LAYERS[own]:
                problems.append(f"{path}:{number}: \"{target}\": '{own or 'src'}' may not include from '{other}'")
    problems += check_libraries(aSrc, edges)
    # A cycle between folders, whatever the table says.
    state = {}

    def visit(aNode, aTrail):
        state[aNode] = 1
        for nxt in sorted(edges.get(aNode, ())):
            if state.get(nxt) == 1:
                problems.append("include cycle: " + " -> ".join(aTrail[aTrail.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, aTrail + [nxt])
        state[aNode] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node, [node])
    return problems


def layer_of_library(aName: str) -> str:
    name = aName[3:] if aName.startswith("zk_") else aName
    return "platform/sdl" if name == "platform_sdl" else name


def check_libraries(aSrc: Path, aIncludes: dict) -> list:
    """The DEPS of each folder's library against the table and against what its sources include."""
    problems = []
    for cmake in sorted(aSrc.rglob("CMakeLists.txt")):
        own = layer_of(cmake.relative_to(aSrc).parent / "x.cpp")
        text = cmake.read_text(errors="replace")
        match = LIBRARY.search(text)
        if not match or own not in LAYERS:
            continue
        line = text[: match.start()].count("\n") + 1
        words = match.group(2).split()
        deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
        linked = set()
        for dep in deps:
            if not dep.startswith("zk_"):
                continue  # an outside library
            other = layer_of_library(dep)
            linked.add(other)
            if other not in LAYERS[own]:
                problems.append(f"{cmake}:{line}: {match.group(1)} may not link {dep} (layer '{other}')")
        for other in sorted(aIncludes.get(own, set()) - linked):
            if other in LAYERS[own]:
                problems.append(f"{cmake}:{line}: {match.group(1)} includes from '{other}' but does not link it")
    return problems


def self_test() -> int:
    with tempfile.TemporaryDirectory() as tmp:
        src = Path(tmp)
        (src / "raster").mkdir()
        (src / "play").mkdir()
        (src / "platform").mkdir()
        (src / "raster" / "Buffer.h").write_text("#pragma once\n#include <vector>\n")
        (src / "platform" / "Node.h").write_text("#pragma once\n#include <string>\n")
        (src / "play" / "Piece.cpp").write_text('#include "raster/Buffer.h"\n#include "platform/Node.h"\n')
        if check(src):
            print("self-test: a clean tree was refused:", check(src))
            return 1
        (src / "raster" / "Buffer.cpp").write_text('#include "raster/Buffer.h"\n#include "play/Piece.h"\n')
        planted = check(src)
        if not any("'raster' may not include from 'play'" in p for p in planted):
            print("self-test: a raster file including play was not caught:", planted)
            return 1
        (src / "raster" / "Buffer.cpp").write_text('#include <SDL.h>\n')
        if not any("standard library only" in p for p in check(src)):
            print("self-test: an outside library in raster was not caught")
            return 1
        (src / "raster" / "Buffer.cpp").write_text('#include <emmintrin.h>\n')
        (src / "play" / "CMakeLists.txt").write_text("zk_add_subsystem(NAME zk_play DEPS zk_platform zk_raster)\n")
        if check(src):
            print("self-test: a clean tree with its libraries was refused:", check(src))
            return 1
        (src / "play" / "CMakeLists.txt").write_text("zk_add_subsystem(NAME zk_play DEPS zk_platform)\n")
        if not any("includes from 'raster' but does not link it" in p for p in check(src)):
            print("self-test: an include from a layer the library does not link was not caught")
            return 1
        (src / "raster" / "CMakeLists.txt").write_text("zk_add_subsystem(NAME zk_raster DEPS zk_play)\n")
        if not any("zk_raster may not link zk_play" in p for p in check(src)):
            print("self-test: a library linking a higher layer was not caught")
            return 1
        (src / "raster" / "CMakeLists.txt").unlink()
        (src / "play" / "CMakeLists.txt").unlink()
        (src / "catalogue").mkdir()
        (src / "catalogue" / "Rnd.h").write_text('#include "shell/Texts.h"\n')
        (src / "shell").mkdir()
        (src / "shell" / "Texts.h").write_text('#include "catalogue/Rnd.h"\n')
        if not any(p.startswith("include cycle:") for p in check(src)):
            print("self-test: a cycle of includes between two folders was not caught")
            return 1
    print("self-test: planted wrong includes are caught")
    return 0


def main() -> int:
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2 or not Path(sys.argv[1]).is_dir():
        print(__doc__)
        return 2
    problems = check(Path(sys.argv[1]))
    for p in problems:
        print(p)
    print(f"{len(problems)} wrong-way includes" if problems else "every include points down the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
