// Umbrella header: every area of the platform at once.
#pragma once
#include "afxwin.h"
#include "afxinet.h"
#include "afxole.h"
