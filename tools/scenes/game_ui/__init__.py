# One module per screen or window of the game scene; see ../game_ui.py.
