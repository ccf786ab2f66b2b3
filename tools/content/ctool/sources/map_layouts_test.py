import copy
import os
import tomllib
import unittest

from . import layouts, map_layouts
from ..errors import ContentError

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content"))

ROUTE = {"pages": [1, 2], "start": [240, 1380], "entry": "down", "exit": "up",
         "route": "U150 R150 U150 U150 L150 L150 U150 U150 R150 U150 R150 U150 U150"}


class MapLayoutsTest(unittest.TestCase):
    def test_a_route_gives_each_node_its_directions_and_links(self):
        nodes = map_layouts.nodes_of(ROUTE, 3, "t")
        self.assertEqual(len(nodes), 14)
        x, y, back, forward, links, _ = nodes[0]
        self.assertEqual((x, y, back, forward), (240, 1380, 1, 0))
        self.assertEqual(links, [1, -2, -1, -1])        # up to node 1, down to the world before
        x, y, back, forward, links, _ = nodes[2]
        self.assertEqual((x, y, back, forward), (390, 1230, 2, 0))
        self.assertEqual(links, [3, -1, 1, -1])
        self.assertEqual(nodes[13][4], [14, 12, -1, -1])  # on to the next world by the exit edge

    def test_the_first_and_the_last_map_lead_nowhere_beyond_them(self):
        self.assertNotIn(-2, map_layouts.nodes_of(ROUTE, 0, "t")[0][4])
        self.assertNotIn(14, map_layouts.nodes_of(ROUTE, 7, "t")[13][4])

    def test_routes_the_map_cannot_walk_are_refused(self):
        cases = [
            ("route", "U150 " * 12),                                          # 12 steps
            ("route", "U150 D150 " + "U150 " * 11),                           # back the way it came
            ("route", "U150 R150 R150 " + "U150 " * 10),                      # off the map's right
            ("route", "U150 X150 " + "U150 " * 11),                           # no such direction
            ("entry", "sideways"),
            ("start", [240, 1590]),                                           # on the edge
        ]
        for key, value in cases:
            with self.subTest(key=key, value=value), self.assertRaises(ContentError):
                d = copy.deepcopy(ROUTE)
                d[key] = value
                map_layouts.nodes_of(d, 1, "t")
        # A node with three successors could not have its paths revealed at once.
        nodes = map_layouts.nodes_of(ROUTE, 1, "t")
        nodes[1][4][2] = 5
        nodes[1][4][0] = 7
        with self.assertRaises(ContentError):
            map_layouts.check_links(nodes, 1, "t")

    def test_the_bundled_level_maps_hold_their_nodes_in_order(self):
        with open(os.path.join(CONTENT, "layouts", "layouts.toml"), "rb") as f:
            defn = tomllib.load(f)
        _, screens = layouts.screens_of(defn, "t")
        for world in range(8):
            els = screens[world + 1]
            pages = [e for e in els if e[0] == 5]
            items = [e for e in els if e[0] == 4]
            self.assertEqual(len(items), 14, world)
            main = [e for e in els if e[0] == 10][0]
            self.assertEqual(len(pages), main[-1] * main[-2], world)
            self.assertEqual(els.index(main), len(pages))  # the pages come first


if __name__ == "__main__":
    unittest.main()
