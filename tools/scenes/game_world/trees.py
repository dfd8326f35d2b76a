# The three blocks of trees (ids "trees0" to "trees2") beside the track,
# each as long as three planes; the tree manager moves the block left
# behind to the front. Every tree is a trunk and a crown (a cone or a round
# one) drawn from one seeded generator, so the same forest comes back on
# every run of the generator.
import random

from scenekit import node

BLOCKS = 3
BLOCK_LENGTH = 900
SEED = 11
TREE_GROUND = -4
SIDES = (("l", -1), ("r", 1))

NEAR, FAR = 40, 100             # distance from the track's centre line
SPACING = (18, 36)              # from one tree to the next along a side
TRUNK_HEIGHT = (7, 15)
TRUNK_WIDTH = 1.6
CROWN_WIDTH = (9, 16)
TRUNK = "#9b6b43"
CROWNS = ["#4fb06d", "#66c26a", "#3f9f7a", "#88d07a"]
PALEST, DARKEST = "#88d07a", "#3f9f7a"


def ids():
    return [f"trees{b}" for b in range(BLOCKS)]


def part(id, y, scale, mesh, colour):
    return node(id, id.capitalize(), transform={"position": [0, y, 0], "scale": scale},
                components=[{"type": "MeshRenderer", "mesh": mesh, "color": colour}])


def tree(rng, id, x, z):
    height = rng.uniform(*TRUNK_HEIGHT)
    width = rng.uniform(*CROWN_WIDTH)
    colour = rng.choice(CROWNS)
    if rng.random() < 0.5:
        # a cone 1.6 trunks tall sits over the top tenth of the trunk
        # (the palest green is kept for the round crowns)
        crown = part(id + "crown", height + height * 0.7, [width, height * 1.6, width], "Cone",
                     DARKEST if colour == PALEST else colour)
    else:
        crown = part(id + "crown", height * 1.1 + width * 0.35, [width, width * 0.95, width], "Sphere", colour)
    trunk = part(id + "trunk", height / 2, [TRUNK_WIDTH, height, TRUNK_WIDTH], "Cylinder", TRUNK)
    return node(id, "Tree", layer="Scenery", transform={"position": [x, TREE_GROUND, z]}, children=[trunk, crown])


def side(rng, block, name, sign):
    trees, z = [], 0.0
    while z < BLOCK_LENGTH:
        trees.append(tree(rng, f"t{block}{name}{len(trees)}", sign * rng.uniform(NEAR, FAR), z))
        z += rng.uniform(*SPACING)
    return trees


def build():
    rng = random.Random(SEED)
    blocks = []
    for b, id in enumerate(ids()):
        trees = [t for name, sign in SIDES for t in side(rng, b, name, sign)]
        blocks.append(node(id, f"TreeBlock{b}", transform={"position": [0, 0, b * BLOCK_LENGTH]}, children=trees))
    return blocks
