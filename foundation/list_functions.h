// Selecting an item of a list view the way a user would see it chosen.
#pragma once

#include "afxcmn.h"

// Selects, focuses and shows item `index` (clamped to the items there are); nothing
// happens on an empty list.
void SelectListItem(int index, CListCtrl& list);
