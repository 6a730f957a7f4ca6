// Umbrella header: the program includes this name; it only gathers our area headers.
#pragma once
#include "afxwin.h"
