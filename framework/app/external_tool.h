// One external program the user runs from the main frame's menu or by a hot key.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CExternalTool {
public:
    CString m_sTitle;
    CString m_sCommand;
    CString m_sArguments;
    CString m_sHotkey;       // the hot key as text, for display
    WORD m_wVirtualKey = 0;  // 0: no hot key
    WORD m_wModifiers = 0;   // 1 Shift, 2 Ctrl, 4 Alt
};

typedef CArray<CExternalTool*, CExternalTool*> CExternalToolArray;

// The file the list is kept in, beside the program.
constexpr const char* kExternalToolsFile = "ExternalTools.ini";
