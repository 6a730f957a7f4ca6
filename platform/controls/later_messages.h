// Messages, styles and notifications of the later common controls (views, column order
// arrays, cue banners, drop marks). They sit apart from the control headers that every
// source of the program includes, so that adding one rebuilds only the sources that use
// it; a source that names them includes this header.
#pragma once

#include "platform/controls/common_controls.h"
#include "platform/controls/edit.h"
#include "platform/controls/header.h"
#include "platform/controls/list_view.h"
#include "platform/controls/tree_view.h"

// List view: extended styles.
#define LVS_EX_REGIONAL 0x00000200
#define LVS_EX_MULTIWORKAREAS 0x00002000
#define LVS_EX_BORDERSELECT 0x00008000
#define LVS_EX_DOUBLEBUFFER 0x00010000
#define LVS_EX_HIDELABELS 0x00020000
#define LVS_EX_SINGLEROW 0x00040000
#define LVS_EX_SNAPTOGRID 0x00080000
#define LVS_EX_SIMPLESELECT 0x00100000

// List view: the views of LVM_SETVIEW, the same values as the LVS_TYPEMASK styles, and tiles.
#define LV_VIEW_ICON 0x0000
#define LV_VIEW_DETAILS 0x0001
#define LV_VIEW_SMALLICON 0x0002
#define LV_VIEW_LIST 0x0003
#define LV_VIEW_TILE 0x0004
#define LV_VIEW_MAX 0x0004

#define LVM_GETITEMSPACING (LVM_FIRST + 51)
#define LVM_SETICONSPACING (LVM_FIRST + 53)
#define LVM_SETCOLUMNORDERARRAY (LVM_FIRST + 58)
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)
#define LVM_APPROXIMATEVIEWRECT (LVM_FIRST + 64)
#define LVM_SORTITEMSEX (LVM_FIRST + 81)
#define LVM_SETVIEW (LVM_FIRST + 142)
#define LVM_GETVIEW (LVM_FIRST + 143)
#define LVM_SETUNICODEFORMAT CCM_SETUNICODEFORMAT
#define LVM_GETUNICODEFORMAT CCM_GETUNICODEFORMAT

// Tree view.
#define TVIS_FOCUSED 0x0001
#define TVM_GETISEARCHSTRINGA (TV_FIRST + 23)
#define TVM_SETINSERTMARK (TV_FIRST + 26)
#define TVM_SETSCROLLTIME (TV_FIRST + 33)
#define TVM_GETSCROLLTIME (TV_FIRST + 34)
#define TVM_SETINSERTMARKCOLOR (TV_FIRST + 37)
#define TVM_GETINSERTMARKCOLOR (TV_FIRST + 38)
#define TVM_MAPACCIDTOHTREEITEM (TV_FIRST + 42)
#define TVM_MAPHTREEITEMTOACCID (TV_FIRST + 43)
#define TVM_SETUNICODEFORMAT CCM_SETUNICODEFORMAT
#define TVM_GETUNICODEFORMAT CCM_GETUNICODEFORMAT
#define TVN_GETINFOTIPA (TVN_FIRST - 13)
#define TVN_GETINFOTIP TVN_GETINFOTIPA
#define TVN_SINGLEEXPAND (TVN_FIRST - 15)
// What the owner answers TVN_SINGLEEXPAND.
#define TVNRET_DEFAULT 0
#define TVNRET_SKIPOLD 1
#define TVNRET_SKIPNEW 2

// Header.
#define HDM_SETHOTDIVIDER (HDM_FIRST + 19)
#define HDM_SETUNICODEFORMAT CCM_SETUNICODEFORMAT
#define HDM_GETUNICODEFORMAT CCM_GETUNICODEFORMAT

// Edit: the cue banner, the grey hint an empty box shows (wide text, as on Windows).
#define ECM_FIRST 0x1500
#define EM_SETCUEBANNER (ECM_FIRST + 1)
#define EM_GETCUEBANNER (ECM_FIRST + 2)
