"""The layering check catches each kind of forbidden include in a tiny source tree."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import architecture  # noqa: E402

MANIFEST = architecture.Manifest({
    "libraries": [
        {"name": "core", "uses": [], "wraps": []},
        {"name": "physics", "uses": ["core"], "wraps": ["bullet"]},
        {"name": "render", "uses": ["core"], "wraps": ["gl"]},
    ],
    "thirdParty": [
        {"name": "bullet", "headers": ["bt*.h", "LinearMath/*"]},
        {"name": "gl", "headers": ["epoxy/*"]},
    ],
})

# A tree that keeps every rule; each case below adds one file to it.
CLEAN = {
    "platform/core/Math.hpp": "#pragma once\n#include <cmath>\n",
    "platform/physics/World.hpp": '#pragma once\n#include "platform/core/Math.hpp"\n',
    "platform/physics/World.cpp": '#include "platform/physics/World.hpp"\n\n#include <btBulletDynamicsCommon.h>\n',
    "platform/render/Renderer.hpp": '#pragma once\n#include "platform/core/Math.hpp"\n',
    "platform/render/Renderer.cpp": '#include "platform/render/Renderer.hpp"\n\n#include <epoxy/gl.h>\n',
    "match/Game.hpp": '#pragma once\n#include "platform/physics/World.hpp"\n#include <vector>\n',
    "app/main.cpp": '#include "match/Game.hpp"\n',
}

CASES = [
    ("upward include", "platform/physics/Draw.cpp", '#include "platform/render/Renderer.hpp"\n',
     "render, which physics does not use"),
    ("engine includes game", "platform/core/Hook.cpp", '#include "match/Game.hpp"\n',
     "the engine never includes the game"),
    ("third party outside its wrapper", "platform/render/Shape.cpp", "#include <LinearMath/btVector3.h>\n",
     "bullet's, which render does not wrap"),
    ("game includes third party", "match/Draw.cpp", "#include <epoxy/gl.h>\n",
     "game code sees engine headers only"),
    ("relative escape", "platform/physics/Sneak.cpp", '#include "../render/Renderer.hpp"\n',
     "is not a file under src/"),
    ("game includes app", "match/Boot.cpp", '#include "app/main.cpp"\n',
     "the game never includes the app"),
    ("file at the top of the engine", "platform/Loose.cpp", "\n",
     "belong in a library folder"),
    ("undeclared library", "platform/extra/Thing.cpp", "\n",
     "is not declared in src/platform/CMakeLists.txt"),
    ("own header not first", "platform/physics/Body.cpp",
     '#include "platform/core/Math.hpp"\n#include "platform/physics/Body.hpp"\n',
     'include "platform/physics/Body.hpp" first'),
]


class ArchitectureCheckTest(unittest.TestCase):
    def check(self, extra):
        with tempfile.TemporaryDirectory() as src:
            files = dict(CLEAN, **extra)
            if "platform/physics/Body.cpp" in files:
                files["platform/physics/Body.hpp"] = "#pragma once\n"
            for rel, text in files.items():
                path = os.path.join(src, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return architecture.check_sources(MANIFEST, src)

    def test_clean_tree_passes(self):
        self.assertEqual(self.check({}), [])

    def test_each_violation_is_reported_once(self):
        for name, rel, text, expected in CASES:
            with self.subTest(name):
                problems = self.check({rel: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(expected, problems[0])

    def test_exact_header_pattern_beats_wildcard(self):
        manifest = architecture.Manifest({
            "libraries": [],
            "thirdParty": [{"name": "sdl", "headers": ["SDL_*.h"]}, {"name": "mixer", "headers": ["SDL_mixer.h"]}],
        })
        self.assertEqual(manifest.package_of("SDL_mixer.h"), "mixer")
        self.assertEqual(manifest.package_of("SDL_events.h"), "sdl")
        self.assertIsNone(manifest.package_of("vector"))


if __name__ == "__main__":
    unittest.main()
