"""The package's import rules: imports run one way through the layers (the build on top, then
the sources' readers, then the checks of what the game needs, then the art, then the file
formats, with the errors under all), no module imports another's private names, and no circle
of imports is left."""

import ast
import os
import unittest

PACKAGE = os.path.dirname(os.path.abspath(__file__))
LAYERS = {"errors": 0, "formats": 1, "art": 2, "checks": 3, "sources": 4}
TOP = 5


def modules():
    """{dotted name below ctool: path} of every module of the package."""
    found = {}
    for folder, _, files in os.walk(PACKAGE):
        for f in files:
            if f.endswith(".py") and f != "__init__.py":
                rel = os.path.relpath(os.path.join(folder, f), PACKAGE)[:-3]
                found[rel.replace(os.sep, ".")] = os.path.join(folder, f)
    return found


def layer(name):
    return LAYERS.get(name.split(".")[0], TOP)


def imports(name, path, known):
    """(line, target module, imported names) of every import of the tool's modules in the module
    name, those inside functions too; a name that is a module of its own counts as one."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    here = name.split(".")[:-1]
    for node in ast.walk(tree):
        if isinstance(node, ast.ImportFrom):
            if node.level:
                base = here[:len(here) - (node.level - 1)] if node.level > 1 else here
                parts = base + (node.module.split(".") if node.module else [])
            elif node.module and node.module.split(".")[0] == "ctool":
                parts = node.module.split(".")[1:]
            else:
                continue
            target = ".".join(parts)
            for alias in node.names:
                sub = ".".join(parts + [alias.name])
                if sub in known:
                    yield node.lineno, sub, []
                elif target in known:
                    yield node.lineno, target, [alias.name]
        elif isinstance(node, ast.Import):
            for alias in node.names:
                if alias.name.startswith("ctool."):
                    yield node.lineno, alias.name[len("ctool."):], []


class ImportRulesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.known = modules()
        cls.edges = {name: list(imports(name, path, cls.known)) for name, path in cls.known.items()}

    def test_imports_run_down_the_layers(self):
        for name, found in self.edges.items():
            if name.endswith("_test"):
                continue
            for line, target, _ in found:
                with self.subTest(module=name, line=line):
                    self.assertLessEqual(layer(target), layer(name),
                                         f"{name} imports {target}, a layer above it")

    def test_no_private_name_is_imported_from_another_module(self):
        for name, found in self.edges.items():
            tested = name[:-len("_test")] if name.endswith("_test") else None
            for line, target, names in found:
                if target == tested:
                    continue
                with self.subTest(module=name, line=line):
                    self.assertEqual([n for n in names if n.startswith("_")], [],
                                     f"{name} imports private names of {target}")

    def test_no_circle_of_imports(self):
        graph = {name: {t for _, t, _ in found} for name, found in self.edges.items()
                 if not name.endswith("_test")}
        state = {}

        def visit(name, path):
            state[name] = "open"
            for target in sorted(graph.get(name, ())):
                if state.get(target) == "open":
                    self.fail("a circle of imports: " + " -> ".join(path[path.index(target):] + [target]))
                if target not in state:
                    visit(target, path + [target])
            state[name] = "done"

        for name in sorted(graph):
            if name not in state:
                visit(name, [name])

    def test_the_rules_see_the_imports(self):
        # The checks above pass trivially if the imports are not found: the build must be seen
        # to reach down to the formats through a relative import.
        targets = {t for _, t, _ in self.edges["build"]}
        self.assertIn("formats.archive", targets)
        self.assertIn("art.kit", {t for _, t, _ in self.edges["art.screen_art"]})


if __name__ == "__main__":
    unittest.main()
