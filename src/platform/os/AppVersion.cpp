#include "platform/os/AppVersion.h"

namespace tk {

// The project's version in CMakeLists.txt.
const char* AppVersion() { return TK_APP_VERSION; }

RuntimePlatform CurrentPlatform() { return RuntimePlatform::Desktop; }

} // namespace tk
