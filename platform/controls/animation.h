// The animation control ("SysAnimate32"): opens a clip from an "AVI" resource or a file
// and reports playing with ACN_START and ACN_STOP; clips are not decoded, so it shows
// its background only.
#pragma once

#include "platform/controls/common_controls.h"

#define ACS_CENTER 0x0001
#define ACS_TRANSPARENT 0x0002
#define ACS_AUTOPLAY 0x0004
#define ACS_TIMER 0x0008

#define ACM_OPENA (WM_USER + 100)
#define ACM_OPEN ACM_OPENA
#define ACM_PLAY (WM_USER + 101)
#define ACM_STOP (WM_USER + 102)
#define ACM_ISPLAYING (WM_USER + 104)

#define ACN_START 1
#define ACN_STOP 2

#define ANIMATE_CLASSA "SysAnimate32"
#define ANIMATE_CLASS ANIMATE_CLASSA

namespace corvale::controls {
LRESULT CALLBACK AnimationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterAnimationClass();
}  // namespace corvale::controls
