# The purchase confirmation window (id "confirmWindow").
from scenekit import *


def build():
    return []
