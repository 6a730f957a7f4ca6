// Raw input from the display back end or from tests, queued to the thread of the
// window it is for and turned into messages when that thread reads its queue (internal).
#pragma once

#include "platform/user/window_internal.h"

namespace corvale::user {

void QueueRawInput(const RawInput& input);
void SetAsyncKeyDown(BYTE vk, bool down);
bool AsyncKeyDown(BYTE vk);
void SetCursorPositionRaw(POINT pt);
void ActivateTopLevel(Window* w, bool byMouse);
void ResetInputState();

}  // namespace corvale::user
