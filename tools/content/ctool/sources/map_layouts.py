"""The level maps' layout screens (screens 2 to 9, worlds 0 to 7), written from a route: the
start point (node 0), the edge the figure enters by, and thirteen steps such as "U150" (up,
down, left or right, and the distance in map pixels) that lead from node to node up to node 13,
which leaves the map by the exit edge.

Each node gets its back direction (toward the node before it; node 0's is the entry edge), its
forward direction (toward the next node; node 13's is the exit edge) and its four links: the
nodes before and after it, node 0's entry edge leading to the previous world (-2, not on world
0's map, which has no world before it) and node 13's exit edge to the next world (14, not on
world 7's map, the last the maps lead to). The route is checked against what the level map
needs: nodes inside the map clear of its edges, straight steps (so the dotted paths, drawn
along one axis, join the nodes), no step back onto the way it came, no two nodes on one spot."""

from ..errors import ContentError

DIRECTIONS = {"U": 0, "D": 1, "L": 2, "R": 3}
SIDES = {"up": 0, "down": 1, "left": 2, "right": 3}
OPPOSITE = (1, 0, 3, 2)
DIRECTION_NAMES = ("up", "down", "left", "right")
DELTA = ((0, -1), (0, 1), (-1, 0), (1, 0))
NODES = 14
NEXT_WORLD = 14
PREVIOUS_WORLD = -2
LAST_WORLD = 7
MARGIN = 60
SCREEN = (480, 800)
KINDS = range(5)          # node animations 7k + 34 .. 7k + 40 stay below the dots' 73
PAGE_SPRITES = (10, 11)   # the map pages' sprite-table slots
# What the level map shows at rest over the map, in screen pixels: the play button (centre and
# radius of its disc; the panel stands centred 54 px above the bottom), the box of the grade
# stars (drawn from (288, 696) with the offsets of sprite 27's animations 0 to 2: centred above
# the button) and the back button in the bottom right corner (centre and radius).
PANEL = (240, 746, 42)
GRADE_BOX = (193, 658, 287, 692)
BACK = (442, 762, 36)
# The arrows drawn round the node the figure rests on, toward each way it can go: up, down,
# left, right (centres from the node's centre, and the radius of their discs).
ARROWS = ((1, -85), (1, 75), (-85, 1), (85, 1))
ARROW_RADIUS = 33
# What a node's pictures cover round its centre: the bubble on its plate, and node 0's tent
# with its signpost.
NODE_BOX = (-38, -50, 38, 30)
TENT_BOX = (-40, -48, 42, 30)


def _side(value, what):
    if value not in SIDES:
        raise ContentError(f"{what}: edge {value!r} is not one of {', '.join(SIDES)}")
    return SIDES[value]


def _steps(route, what):
    if not isinstance(route, str):
        raise ContentError(f"{what}: the route is a string of steps such as \"U150 R120\"")
    steps = []
    for token in route.split():
        if token[:1] not in DIRECTIONS or not token[1:].isdigit() or int(token[1:]) < 60:
            raise ContentError(f"{what}: step {token!r} is a direction U, D, L or R and at least 60 px")
        steps.append((DIRECTIONS[token[0]], int(token[1:])))
    if len(steps) != NODES - 1:
        raise ContentError(f"{what}: a route has {NODES - 1} steps, not {len(steps)}")
    return steps


def nodes_of(defn, world, what):
    """[(x, y, back, forward, [up, down, left, right], kind)] of the 14 nodes."""
    w, h = defn.get("pages", [1, 1])
    width, height = w * SCREEN[0], h * SCREEN[1]
    x, y = defn.get("start", [None, None])
    if not isinstance(x, int) or not isinstance(y, int):
        raise ContentError(f"{what}: start = [x, y] of node 0")
    entry = _side(defn.get("entry"), f"{what} entry")
    exit_side = _side(defn.get("exit"), f"{what} exit")
    steps = _steps(defn.get("route"), what)
    kinds = defn.get("kinds", [0] * NODES)
    if len(kinds) != NODES or any(k not in KINDS for k in kinds):
        raise ContentError(f"{what}: kinds lists {NODES} node kinds of 0..4")
    points = [(x, y)]
    for d, dist in steps:
        px, py = points[-1]
        points.append((px + DELTA[d][0] * dist, py + DELTA[d][1] * dist))
    for k, (px, py) in enumerate(points):
        if not (MARGIN <= px <= width - MARGIN and MARGIN <= py <= height - MARGIN):
            raise ContentError(f"{what}: node {k} at ({px}, {py}) is not inside the {width} x {height} map")
    if len(set(points)) != NODES:
        raise ContentError(f"{what}: two nodes stand on one spot")
    nodes = []
    for k in range(NODES):
        back = entry if k == 0 else OPPOSITE[steps[k - 1][0]]
        forward = exit_side if k == NODES - 1 else steps[k][0]
        if back == forward:
            raise ContentError(f"{what}: node {k} leaves the way it came")
        links = [-1, -1, -1, -1]
        if k > 0:
            links[back] = k - 1
        elif world > 0:
            links[back] = PREVIOUS_WORLD
        if k < NODES - 1:
            links[forward] = k + 1
        elif world < LAST_WORLD:
            links[forward] = NEXT_WORLD
        nodes.append((points[k][0], points[k][1], back, forward, links, kinds[k]))
    check_links(nodes, world, what)
    check_clear_of_panel(nodes, w, h, what)
    check_clear_of_arrows(nodes, what)
    return nodes


def check_clear_of_arrows(nodes, what):
    """The arrows round a resting figure's node cover no other node (nor the tent)."""
    for i, (fx, fy, _b, _f, links, _k) in enumerate(nodes):
        for d, (dx, dy) in enumerate(ARROWS):
            if links[d] == -1:
                continue
            for j, (x, y, *_r) in enumerate(nodes):
                bx0, by0, bx1, by1 = TENT_BOX if j == 0 else NODE_BOX
                if j != i and _disc_touches((x + bx0, y + by0, x + bx1, y + by1), fx + dx, fy + dy, ARROW_RADIUS):
                    name = "the tent" if j == 0 else f"node {j}"
                    raise ContentError(f"{what}: the arrow {DIRECTION_NAMES[d]} from node {i} covers {name}: "
                                       f"nodes stand at least 160 px apart along a path")


def camera(x, y, w, h):
    """Where the level map's camera stands with the figure at (x, y): centred on it, inside the
    map of w x h screens."""
    clamp = lambda v, hi: max(0, min(v, hi))
    return clamp(x - SCREEN[0] // 2, (w - 1) * SCREEN[0]), clamp(y - SCREEN[1] // 2, (h - 1) * SCREEN[1])


def _disc_touches(box, cx, cy, r):
    x0, y0, x1, y1 = box
    nx, ny = min(max(cx, x0), x1), min(max(cy, y0), y1)
    return (nx - cx) ** 2 + (ny - cy) ** 2 < r * r


def _boxes_touch(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_clear_of_panel(nodes, w, h, what):
    """With the figure at rest on any node, neither the play button, the grade stars nor the
    back button cover a node or the tent."""
    for i, (fx, fy, *_rest) in enumerate(nodes):
        cx, cy = camera(fx, fy, w, h)
        for j, (x, y, *_r) in enumerate(nodes):
            bx0, by0, bx1, by1 = TENT_BOX if j == 0 else NODE_BOX
            box = (x - cx + bx0, y - cy + by0, x - cx + bx1, y - cy + by1)
            under = "the play button" if _disc_touches(box, *PANEL) else None
            if not under and i > 0 and _boxes_touch(box, GRADE_BOX):
                under = "the grade"
            if not under and _disc_touches(box, *BACK):
                under = "the back button"
            if under:
                name = "the tent" if j == 0 else f"node {j}"
                raise ContentError(f"{what}: with the figure on node {i}, {under} covers {name} "
                                   f"(at {x}, {y}): move the route")


def check_pictures(maps, what):
    """No two worlds' level maps show one picture: maps is {world: its level_map table}."""
    seen = {}
    for world, defn in sorted(maps.items()):
        key = page_source(defn)
        if key in seen:
            raise ContentError(f"{what}: worlds {seen[key]} and {world} show the same map picture "
                               f"(sprite {key[0]}, picture {key[1]}, palette {key[2]})")
        seen[key] = world


def page_source(defn):
    """(sprite slot, picture, palette) of a level map's pages."""
    w, h = defn.get("pages", [1, 1])
    slot = defn.get("sprite", PAGE_SPRITES[0] if w <= h else PAGE_SPRITES[1])
    return slot, defn.get("picture", 0), defn.get("palette", 0)


def check_links(nodes, world, what):
    """What the level map's code relies on: links are nodes, 14, -2 or -1; world 0 has no link to
    a previous world; no node has more than two higher successors (the reveal shows two paths at
    once)."""
    for k, (_, _, _, _, links, _) in enumerate(nodes):
        for v in links:
            if not (0 <= v < NODES or v in (-1, NEXT_WORLD, PREVIOUS_WORLD)):
                raise ContentError(f"{what}: node {k} links to {v}")
            if v == PREVIOUS_WORLD and world == 0:
                raise ContentError(f"{what}: world 0's map has no world before it")
        if sum(1 for v in links if k < v < NODES) > 2:
            raise ContentError(f"{what}: node {k} has more than two successors to reveal")


def elements(defn, world, what):
    """The elements of a level-map screen: the pages, the main element, the 14 nodes, the title."""
    w, h = defn.get("pages", [1, 1])
    slot, picture, palette = page_source(defn)
    if slot not in PAGE_SPRITES or not isinstance(picture, int) or picture < 0:
        raise ContentError(f"{what}: the pages come from sprite 10 or 11, picture 0 or more")
    out = []
    for p in range(w * h):
        px, py = (p % w) * SCREEN[0], (p // w) * SCREEN[1]
        out.append([5, px, py, -1, slot - 9, picture * w * h + p, palette, 0])
    out.append([10, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, h, w])
    for x, y, back, forward, links, kind in nodes_of(defn, world, what):
        out.append([4, x, y, 0, 0, back, forward, *links, kind])
    out.append([6, 40, 24, 0, 400, 50, 0, 1, 0, 1, 1])
    return out
