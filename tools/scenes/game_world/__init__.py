# The game scene's objects outside the canvas, one module per part; see ../game_ui.py.
