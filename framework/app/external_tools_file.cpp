// The external tools list and its file "ExternalTools.ini" beside the program: a
// version line, then five lines per tool (title, command, arguments, hot-key text, and
// the virtual key and modifiers in decimal).
#include <afxwin.h>

#include <cstdlib>
#include <vector>

#include "framework/app/based_app.h"
#include "framework/util/settings_file.h"
#include "framework/util/temporary_file.h"

namespace {

// A line break inside a field would split the record: it is written as a blank.
CString OneLine(const CString& field) {
    CString line = field;
    line.Replace('\r', ' ');
    line.Replace('\n', ' ');
    return line;
}

// Far more than any list of tools takes.
constexpr ULONGLONG kMaxExternalToolsFileBytes = 1u << 20;

// The lines of a text file read whole, without their line ends (CR LF or LF); a line
// past the last one reads as empty.
class TextLines {
public:
    explicit TextLines(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    bool Next(CString& line) {
        line.Empty();
        if (m_next >= m_bytes.size())
            return false;
        std::size_t end = m_next;
        while (end < m_bytes.size() && m_bytes[end] != '\n')
            ++end;
        std::size_t length = end - m_next;
        if (length > 0 && m_bytes[m_next + length - 1] == '\r')
            --length;
        line = CString(reinterpret_cast<const char*>(m_bytes.data() + m_next), static_cast<int>(length));
        m_next = end + 1;
        return true;
    }

private:
    const std::vector<BYTE>& m_bytes;
    std::size_t m_next = 0;
};

}  // namespace

bool CBasedApp::LoadExternalTools() {
    // Read through the settings-file guard: a link to a device or a file grown huge in
    // its place would hold the start; it is set aside and the list stays empty.
    const CString path = GetAppFolder() + kExternalToolsFile;
    HANDLE file = OpenSettingsFile(path, kMaxExternalToolsFileBytes);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<BYTE> bytes;
    const bool read = ReadSettingsFile(file, kMaxExternalToolsFileBytes, bytes);
    ::CloseHandle(file);
    if (!read) {
        SetSettingsFileAside(path, "it could not be read whole");
        return false;
    }
    TextLines lines(bytes);
    CString line;
    lines.Next(line);  // the version
    while (lines.Next(line)) {
        auto* tool = new CExternalTool;
        tool->m_sTitle = line;
        lines.Next(tool->m_sCommand);
        lines.Next(tool->m_sArguments);
        lines.Next(tool->m_sHotkey);
        CString numbers;
        lines.Next(numbers);
        const int blank = numbers.Find(' ');
        tool->m_wVirtualKey = blank < 0 ? 0 : static_cast<WORD>(std::atoi(numbers.Left(blank)));
        tool->m_wModifiers = static_cast<WORD>(std::atoi(blank < 0 ? numbers : numbers.Mid(blank)));
        m_arrExternalTools.Add(tool);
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
