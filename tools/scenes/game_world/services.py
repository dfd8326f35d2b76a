# The objects with no place in the world: the managers (score, coins,
# toasts, characters, sounds with their three sources), the backend's
# manager with the sign-in windows it opens, the daily reward, the app's
# identity and the death screenshot.
from scenekit import node

# The runner's characters, in the carousel's order.
CHARACTERS = ["chicken", "cat", "dog", "lion", "penguin"]

# The clips the synthesiser writes; each SoundManager field names its own clip.
CLIPS = ["background", "button", "coin", "gameOver", "tick", "rewarded", "unlock", "jump", "score"]

APP = {
    "APP_NAME": "Tumblekin",
    "APPSTORE_ID": "6447310025",
    "BUNDLE_ID": "games.tumblekin.runner",
    "APPSTORE_HOMEPAGE": "https://apps.apple.com/developer/tumblekin-games/id1680011203",
    "PLAYSTORE_HOMEPAGE": "https://play.google.com/store/apps/dev?id=tumblekin.games",
    "FACEBOOK_ID": "tumblekin.games",
    "TWITTER_NAME": "tumblekin_kr",
    "SUPPORT_EMAIL": "help@tumblekin.games",
}


def managers():
    sound = {"type": "SoundManager", **{clip: clip for clip in CLIPS},
             "bgmSource": {"ref": "music"}, "sfxSource": {"ref": "effects"},
             "specialSfxSource": {"ref": "specialEffects"}}
    return node("managers", "Managers", components=[
        {"type": "ScoreManager"},
        {"type": "CoinManager"},
        {"type": "ToastManager"},
        {"type": "CharacterManager", "characters": [{"template": c} for c in CHARACTERS]},
        sound,
    ], children=[
        node("music", "Music", components=[{"type": "AudioSource", "loop": True, "volume": 0.6}]),
        node("effects", "Effects", components=[{"type": "AudioSource"}]),
        node("specialEffects", "SpecialEffects", components=[{"type": "AudioSource"}]),
    ])


def build():
    return [
        managers(),
        node("playfab", "PlayfabManager", components=[
            {"type": "PlayfabManager", "NewUserWindow": {"ref": "newUserWindow"},
             "LoginWindow": {"ref": "loginWindow"}}]),
        node("dailyReward", "DailyReward", components=[{"type": "DailyRewardController"}]),
        node("appInfo", "AppInfo", components=[{"type": "AppInfo", **APP}, {"type": "RatingRequester"}]),
        node("screenshotSharer", "ScreenshotSharer", components=[{"type": "ScreenshotSharer"}]),
    ]
