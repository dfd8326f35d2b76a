# The store panel (id "storePanel").
from scenekit import *


def build():
    return []
