# The display-name window (id "newUserWindow"), the name-login window (id "loginWindow") and the request-login window (id "requestLoginWindow").
from scenekit import *


def build():
    return []
