// The command group and commands a page's editing answers through IOleCommandTarget.
#pragma once

#include "platform/com/unknown.h"

// {DE4BA900-59CA-11CF-9592-444553540000}
extern const GUID CGID_MSHTML;

#define IDM_PASTE 26

#define OLECMDEXECOPT_DODEFAULT 0
#define OLECMDEXECOPT_PROMPTUSER 1
#define OLECMDEXECOPT_DONTPROMPTUSER 2

#define OLECMDF_SUPPORTED 0x1
#define OLECMDF_ENABLED 0x2

#define OLECMDERR_E_UNKNOWNGROUP ((HRESULT)0x80040104L)
