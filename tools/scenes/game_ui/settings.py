# The settings panel (id "settingsPanel").
from scenekit import *


def build():
    return []
