# Title, menu buttons, play, coin and best-score holders, the running HUD, the game-over screen.
from scenekit import *


def build():
    return []
