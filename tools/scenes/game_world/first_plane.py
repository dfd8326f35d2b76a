# The first stretch of track (id "firstPlane"), the one the run starts on and
# the original the plane manager lays the next ones after: two lanes of
# ground, each five rounded soil blocks with grass caps, and the music posts
# beside the track that stretch to the spectrum.
from scenekit import node

LENGTH = 300          # along the track
LANE_X = 12           # lane centres at -12 and +12
LANE_W, LANE_H = 16, 10
BLOCKS = 5            # soil blocks a lane
BLOCK_GAP = 2.5       # between two blocks along the track
SOIL = "#c99a6b"
GRASS = {"l": "#9ad97e", "r": "#5db88a"}

POST_X = 30
POST_STEP = 12        # posts along the track
POST_SCALE = [10, 1.6, 1.6]
POST_COLOURS = ["#ffb3d9", "#c9a7ff"]


def lane(side):
    # Block sizes and places are fractions of the lane's box.
    id = "first_" + side + "0"
    soil_depth = (LENGTH / BLOCKS - BLOCK_GAP) / LENGTH
    grass_depth = (LENGTH / BLOCKS - BLOCK_GAP + 1) / LENGTH
    blocks = []
    for i in range(BLOCKS):
        z = (i - BLOCKS // 2) * (1 / BLOCKS)
        blocks.append(node(f"{id}_s{i}", "Soil",
                           transform={"position": [0, -0.02, z], "scale": [0.96, 0.96, soil_depth]},
                           components=[{"type": "MeshRenderer", "mesh": "RoundedBox", "color": SOIL}]))
        blocks.append(node(f"{id}_g{i}", "Grass",
                           transform={"position": [0, 0.44, z], "scale": [1.03, 0.16, grass_depth]},
                           components=[{"type": "MeshRenderer", "mesh": "RoundedBox", "color": GRASS[side]}]))
    x = -LANE_X if side == "l" else LANE_X
    return node(id, "Plane", layer="Ground",
                transform={"position": [x, -5, LENGTH / 2], "scale": [LANE_W, LANE_H, LENGTH]},
                components=[{"type": "BoxCollider"}], children=blocks)


def posts(side):
    # Each post follows its own band of the music (indexY), every other one.
    x = -POST_X if side == "l" else POST_X
    return [node(f"w{side}{i}", "WallSegment", layer="Scenery",
                 transform={"position": [x, 6, (i + 0.5) * POST_STEP], "rotation": [0, 0, 90], "scale": POST_SCALE},
                 components=[{"type": "MovingWall", "indexY": 2 * i, "followMusic": True, "targetScale": POST_SCALE},
                             {"type": "MeshRenderer", "mesh": "RoundedBox", "color": POST_COLOURS[i % 2]}])
            for i in range(LENGTH // POST_STEP)]


def build():
    return node("firstPlane", "FirstPlane", transform={"position": [0, 0, -60]},
                components=[{"type": "PlaneScript", "originalPlane": True, "planeHolderSize": [0, 0, LENGTH]}],
                children=[lane("l"), lane("r")] + posts("l") + posts("r"))
