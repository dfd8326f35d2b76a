# The character carousel panel (id "carouselPanel"): characters, price, hints, select/unlock/lock buttons.
from scenekit import *


def build():
    return []
