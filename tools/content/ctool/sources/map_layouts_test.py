import copy
import os
import tomllib
import unittest

from . import layouts, map_layouts
from ..errors import ContentError

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "content"))

ROUTE = {"pages": [1, 2], "start": [80, 1460], "entry": "down", "exit": "up",
         "route": "U160 R280 U160 U160 L280 U160 U160 R280 U160 U160 L280 U160 R160"}


class MapLayoutsTest(unittest.TestCase):
    def _refused(self, base, cases):
        """Each (change, message): the route base with change is refused, saying message."""
        for change, message in cases:
            with self.subTest(change=change):
                with self.assertRaises(ContentError) as caught:
                    map_layouts.nodes_of(dict(base, **change), 1, "t")
                self.assertIn(message, str(caught.exception))

    def test_a_route_gives_each_node_its_directions_and_links(self):
        nodes = map_layouts.nodes_of(ROUTE, 3, "t")
        self.assertEqual(len(nodes), 14)
        x, y, back, forward, links, _ = nodes[0]
        self.assertEqual((x, y, back, forward), (80, 1460, 1, 0))
        self.assertEqual(links, [1, -2, -1, -1])        # up to node 1, down to the world before
        x, y, back, forward, links, _ = nodes[2]
        self.assertEqual((x, y, back, forward), (360, 1300, 2, 0))
        self.assertEqual(links, [3, -1, 1, -1])
        self.assertEqual(nodes[13][:2], (240, 180))
        self.assertEqual(nodes[13][4], [14, -1, 12, -1])  # on to the next world by the exit edge

    def test_the_first_and_the_last_map_lead_nowhere_beyond_them(self):
        self.assertNotIn(-2, map_layouts.nodes_of(ROUTE, 0, "t")[0][4])
        self.assertNotIn(14, map_layouts.nodes_of(ROUTE, 7, "t")[13][4])

    def test_routes_the_map_cannot_walk_are_refused(self):
        cases = [
            ("route", "U150 " * 12),                                          # 12 steps
            ("route", "U150 D150 " + "U150 " * 11),                           # back the way it came
            ("route", "U150 R280 R150 " + "U150 " * 10),                      # off the map's right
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

    def test_a_route_whose_node_or_tent_lies_under_the_play_button_or_the_grade_is_refused(self):
        # The play button stands centred at the bottom of the screen, the grade above it and the
        # back button in the corner; the camera follows the figure, so what lies under them
        # depends on where it rests.
        cases = [
            # The tent in the middle of the bottom: under the button once the figure climbs
            # to a node about 300 px above it.
            ({"start": [240, 1380], "route": "U150 R150 U150 U150 L150 L150 U150 U150 R150 U150 R150 U150 U150"},
             "the play button covers the tent"),
            # A node in the middle column 320 px below the one the figure rests on.
            ({"route": "U160 R280 U160 U160 L140 U160 L140 U160 R280 U160 U160 L140 U160"},
             "on node 8, the play button covers node 5"),
            # The figure near the map's bottom, where the camera stops at the edge: the node it
            # rests on lies under the grade above the button.
            ({"start": [80, 1450], "route": "R160 U160 L160 U160 U160 R280 U160 U160 L280 U160 U160 R140 U160"},
             "on node 1, the grade covers node 1"),
            # The tent at the right edge, in the corner of the back button.
            ({"start": [400, 1460], "route": "U160 L320 U160 U160 R320 U160 U160 L320 U160 U160 R160 U160 R160"},
             "the back button covers the tent"),
        ]
        self._refused(ROUTE, cases)
        map_layouts.nodes_of(ROUTE, 1, "t")  # the columns at the sides stay clear

    def test_a_route_whose_arrows_cover_the_next_node_is_refused(self):
        # The arrows stand about 85 px out from the resting node: a node 110 or 130 px along
        # the path lies under one.
        wide = {"pages": [2, 1], "entry": "left", "exit": "right"}
        cases = [
            ({"start": [80, 560], "route": "R110 U130 R110 R110 D130 R110 U130 U130 R110 R110 D130 R110 D130"},
             "the arrow right from node 0 covers node 1"),
            ({"start": [80, 460], "route": "R160 U130 U160 R160 D160 D160 R160 U160 U160 R160 D160 D160 R160"},
             "the arrow up from node 1 covers node 2"),
        ]
        self._refused(wide, cases)
        map_layouts.nodes_of(dict(wide, start=[80, 460], route="R160 U160 U160 R160 D160 D160 R160 U160 U160 "
                                                                "R160 D160 D160 R160"), 1, "t")

    def test_two_worlds_showing_one_picture_are_refused(self):
        tall = dict(ROUTE)
        wide = {"pages": [2, 1], "start": [80, 560], "entry": "left", "exit": "right"}
        fine = {0: dict(tall), 1: dict(wide), 2: dict(tall, palette=1), 3: dict(wide, sprite=10, picture=2)}
        map_layouts.check_pictures(fine, "t")
        # World 2 in world 0's palette, world 3 on world 1's picture, a world 5 on world 0's.
        for world, clash in ((2, dict(tall)), (3, dict(wide, picture=0)), (5, dict(tall, sprite=10))):
            with self.subTest(world=world, clash=clash):
                with self.assertRaises(ContentError):
                    map_layouts.check_pictures({**fine, world: clash}, "t")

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
        # Each world shows a picture of its own.
        sources = {tuple(e[4:7]) for world in range(8) for e in screens[world + 1][:1]}
        self.assertEqual(len(sources), 8)


if __name__ == "__main__":
    unittest.main()
