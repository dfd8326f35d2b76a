# The leaderboard panel (id "leaderboardPanel").
from scenekit import *


def build():
    return []
