# The world the run happens in: light, the two lanes and the runner's stand-in,
# the game manager with the tree manager, the first plane and the managers
# of planes, levels and music posts, the two cameras, and the kill zone and
# sweeper that follow the camera.
from scenekit import node

from game_world import first_plane, trees

LANE_X = first_plane.LANE_X

# One of every stretch of track the plane manager lays after the first.
HOLDERS = ["solid", "gap_left", "gap_right", "zigzag", "short", "spikes", "blocker", "patrol", "slide_across",
           "slide_forward", "breaking"]


def lighting():
    return node("lighting", "Lighting", components=[{
        "type": "SceneLighting", "skyTop": [0.36, 0.62, 0.95, 1], "skyHorizon": [0.86, 0.93, 0.99, 1],
        "sunDirection": [-0.45, -0.75, 0.5], "sunColor": [0.8, 0.76, 0.68, 1], "ambientSky": [0.5, 0.56, 0.68, 1],
        "ambientGround": [0.38, 0.35, 0.31, 1], "fogStart": 220, "fogEnd": 760}])


def game_manager():
    return node("game", "GameManager", components=[{
        "type": "GameManager", "lCenter": {"ref": "laneLeft"}, "rCenter": {"ref": "laneRight"},
        "playerTemplate": {"template": "chicken"}, "coinTemplate": {"template": "coin"},
        "originalPlane": {"ref": "firstPlane"}, "groundLayerMask": ["Ground"], "coinFrequency": 1,
        "enableMovingWall": True}], children=[
        node("treeManager", "Trees", components=[{"type": "TreeManager", "Trees": [{"ref": id} for id in trees.ids()]}]),
    ])


def cameras():
    return [
        node("camera", "Main Camera", tag="MainCamera", transform={"position": [0, 62, -78], "rotation": [25, 0, 0]},
             components=[{"type": "Camera", "fieldOfView": 58, "farClipPlane": 1200},
                         {"type": "CameraController", "playerTransform": {"ref": "standIn"}}]),
        # far below the world, where the carousel's characters stand
        node("carouselCamera", "Carousel Camera", transform={"position": [0, -2996, -60], "rotation": [6, 0, 0]},
             components=[{"type": "Camera", "depth": 1, "clearFlags": "Depth",
                          "cullingMask": ["Default", "CharacterSelectionUI"], "fieldOfView": 50,
                          "orthographicSize": 19, "nearClipPlane": 1, "farClipPlane": 200}]),
    ]


def followers():
    # The kill zone under the track and the sweeper behind the camera move
    # along the track with it.
    return [
        node("deathPlane", "KillZone", tag="DeathPlane", transform={"position": [0, -80, 0]},
             components=[{"type": "BoxCollider", "isTrigger": True, "size": [600, 20, 3000]},
                         {"type": "TrackFollower", "target": {"ref": "camera"}, "offsetZ": 600}]),
        node("sweeper", "Sweeper", tag="CleanUp", transform={"position": [0, 0, -330]},
             components=[{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                         {"type": "BoxCollider", "isTrigger": True, "size": [200, 300, 4]},
                         {"type": "TrackFollower", "target": {"ref": "camera"}, "offsetZ": -270}]),
    ]


def build():
    return [
        lighting(),
        node("laneLeft", "LaneLeft", transform={"position": [-LANE_X, 0, 0]}),
        node("laneRight", "LaneRight", transform={"position": [LANE_X, 0, 0]}),
        node("standIn", "RunnerStandIn", transform={"position": [-LANE_X, 4, 0]}),
        game_manager(),
        first_plane.build(),
        node("planes", "Planes", components=[{
            "type": "PlaneManager", "planeHolderTemplateList": [{"template": "holder_" + h} for h in HOLDERS]}]),
        node("levels", "LevelSpawner", components=[{"type": "LevelSpawner"}]),
        node("walls", "WallManager", components=[{"type": "WallManager"}]),
    ] + cameras() + followers()
