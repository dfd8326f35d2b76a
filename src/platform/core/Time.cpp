#include "platform/core/Time.h"

namespace tk {

Time::State Time::state_ {};

} // namespace tk
