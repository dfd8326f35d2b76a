#pragma once
// SaveNotice: tells the player, once a session, in the window (a toast) and
// on stderr, that the game's settings cannot be saved. A data folder whose
// files cannot be written fails every save of the session; one notice says
// it, not one per save.

namespace tk {

class SaveNotice {
public:
    static constexpr const char* PHRASE = "msg_settings_not_saved";

    // The first call of the session tells; later ones do nothing.
    static void Tell();
    // A new session: the next Tell() tells again.
    static void Rearm();
};

} // namespace tk
