# The quit window (id "exitWindow").
from scenekit import *


def build():
    return []
