// The image that follows the mouse while something is dragged: an image list image
// shown in a borderless always-on-top window shaped by the image's mask.
#pragma once

#include "platform/gdi/image_list.h"
#include "platform/user/user_types.h"

BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot);
void ImageList_EndDrag();
// x, y: the drag point relative to the window's top-left corner (the screen's when null).
BOOL ImageList_DragEnter(HWND lock, int x, int y);
BOOL ImageList_DragLeave(HWND lock);
BOOL ImageList_DragMove(int x, int y);
BOOL ImageList_DragShowNolock(BOOL show);
BOOL ImageList_SetDragCursorImage(HIMAGELIST drag, int index, int dxHotspot, int dyHotspot);
HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot);
