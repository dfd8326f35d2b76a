#pragma once
// The game's version string, as players and support see it ("1.2").

namespace tk {

const char* AppVersion();

// Where the game runs. The desktop build is the only one there is; the
// others name the phone stores that some operations address.
enum class RuntimePlatform { Desktop, Android, IPhone };
RuntimePlatform CurrentPlatform();

} // namespace tk
