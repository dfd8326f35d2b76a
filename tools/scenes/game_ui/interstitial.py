# The full-screen house interstitial (id "interstitialPanel").
from scenekit import *


def build():
    return []
