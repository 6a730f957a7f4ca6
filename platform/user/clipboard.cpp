#include "platform/user/window_internal.h"

namespace corvale::user {

void ForgetWindowClipboard(HWND) {}

}  // namespace corvale::user
