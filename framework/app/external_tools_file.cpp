// The external tools list and its file "ExternalTools.ini" beside the program: a
// version line, then five lines per tool (title, command, arguments, hot-key text, and
// the virtual key and modifiers in decimal).
#include <afxwin.h>

#include <cstdlib>

#include "framework/app/based_app.h"
#include "framework/util/temporary_file.h"

namespace {

// A line break inside a field would split the record: it is written as a blank.
CString OneLine(const CString& field) {
    CString line = field;
    line.Replace('\r', ' ');
    line.Replace('\n', ' ');
    return line;
}

}  // namespace

bool CBasedApp::LoadExternalTools() {
    CStdioFile file;
    if (!file.Open(GetAppFolder() + kExternalToolsFile, CFile::modeRead | CFile::typeText))
        return false;
    try {
        CString line;
        file.ReadString(line);  // the version
        while (file.ReadString(line)) {
            auto* tool = new CExternalTool;
            tool->m_sTitle = line;
            file.ReadString(tool->m_sCommand);
            file.ReadString(tool->m_sArguments);
            file.ReadString(tool->m_sHotkey);
            CString numbers;
            file.ReadString(numbers);
            const int blank = numbers.Find(' ');
            tool->m_wVirtualKey = blank < 0 ? 0 : static_cast<WORD>(std::atoi(numbers.Left(blank)));
            tool->m_wModifiers = static_cast<WORD>(std::atoi(blank < 0 ? numbers : numbers.Mid(blank)));
            m_arrExternalTools.Add(tool);
        }
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}

bool CBasedApp::SaveExternalTools() {
    return WriteTextFileReplacing(GetAppFolder() + kExternalToolsFile, [this](CStdioFile& file) {
        file.WriteString("1.1\n");
        for (int i = 0; i < m_arrExternalTools.GetSize(); ++i) {
            const CExternalTool& tool = *m_arrExternalTools[i];
            file.WriteString(OneLine(tool.m_sTitle) + "\n");
            file.WriteString(OneLine(tool.m_sCommand) + "\n");
            file.WriteString(OneLine(tool.m_sArguments) + "\n");
            file.WriteString(OneLine(tool.m_sHotkey) + "\n");
            CString numbers;
            numbers.Format("%d %d\n", tool.m_wVirtualKey, tool.m_wModifiers);
            file.WriteString(numbers);
        }
    });
}
