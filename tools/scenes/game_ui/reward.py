# The daily-reward panel (id "rewardPanel").
from scenekit import *


def build():
    return []
