#include "platform/os/AppVersion.h"

namespace tk {

// FIXME: raise with each release; nothing derives it from the build yet.
const char* AppVersion() { return "1.0"; }

RuntimePlatform CurrentPlatform() { return RuntimePlatform::Desktop; }

} // namespace tk
