// Windows keeps a window on top at the program's own request: there is
// nothing to tell the user.
#include "platform/WindowSystem.h"

namespace vel {

void TellHowToStayOnTop() {}

} // namespace vel
