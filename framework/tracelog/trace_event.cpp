/*
 * Defines the trace event types. Each event is stamped at construction with the current time, its
 * level, the calling thread's id and a process-wide sequence number. The subclasses supply the
 * text and colour: plain and printf-formatted comments and errors, notes, system error messages,
 * and raw data. GetFileLine joins the stamps and the text into one line for saving and printing.
 */
#include "framework/tracelog/trace_event.h"

#include <cstdarg>
#include <cstring>

#include "framework/tracelog/trace_resources.h"

namespace {

// In COLORREF's 0x00BBGGRR order these are green comments, dark red errors, magenta notes and dark
// blue data.
constexpr COLORREF kCommentColor = 0x008000;
constexpr COLORREF kErrorColor = 0x000080;
constexpr COLORREF kNoteColor = 0xFF00FF;
constexpr COLORREF kDataColor = 0x800000;
// Error texts of the program's string table begin with this character ("®", two
// bytes once loaded as UTF-8).
constexpr const char* kErrorStringMarker = "\xC2\xAE";

// Each event takes the current value and increments it, so sequence numbers rise in creation
// order; SetNextSequence can reset the count.
DWORD g_nextSequence = 0;

// Formats into a buffer of the event's size: a longer text is cut, never overflows.
CString FormatBounded(LPCTSTR format, va_list args) {
    char buffer[kTraceFormatLimit + 1];
    // _vsnprintf returns a negative value when the text does not fit, so the terminator then goes
    // at the limit. With a limit of 10, a 15-character result keeps 10 characters, and a
    // 4-character result is terminated at index 4.
    int written = _vsnprintf(buffer, kTraceFormatLimit, format, args);
    buffer[written < 0 ? kTraceFormatLimit : std::min(written, kTraceFormatLimit)] = '\0';
    return CString(buffer);
}

CString LoadFormat(UINT id) {
    CString format;
    // A missing string id leaves the format empty.
    format.LoadString(id);
    return format;
}

CString SystemMessage(DWORD code) {
    LPTSTR buffer = nullptr;
    DWORD length = ::FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPTSTR>(&buffer), 0, nullptr);
    CString text;
    if (length && buffer) {
        text = buffer;
        // Only the text before the first '\r' is kept, so the system message's line ending is
        // dropped.
        int cr = text.Find('\r');
        if (cr >= 0)
            text.Truncate(cr);
    }
    if (buffer)
        ::LocalFree(buffer);
    return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(TraceEvent, CObject)
IMPLEMENT_DYNAMIC(TraceComment, TraceEvent)
IMPLEMENT_DYNAMIC(TraceFormatComment, TraceComment)
IMPLEMENT_DYNAMIC(TraceError, TraceEvent)
IMPLEMENT_DYNAMIC(TraceFormatError, TraceError)
IMPLEMENT_DYNAMIC(TraceFormatMessage, TraceError)
IMPLEMENT_DYNAMIC(TraceNote, TraceComment)
IMPLEMENT_DYNAMIC(TraceData, TraceEvent)

TraceEvent::TraceEvent(int level)
    : m_time(CTime::GetCurrentTime().GetTime()),
      m_nLevel(level),
      m_dwThreadId(::GetCurrentThreadId()),
      m_dwSequence(g_nextSequence++) {}

TraceEvent::~TraceEvent() = default;

DWORD TraceEvent::NextSequence() { return g_nextSequence; }
void TraceEvent::SetNextSequence(DWORD sequence) { g_nextSequence = sequence; }

COLORREF TraceEvent::GetTextColor() const { return 0; }
CString TraceEvent::GetText() const { return CString(); }

CString TraceEvent::GetLevelText() const {
    CString text;
    // Level 5 gives "5  ", and level -1 gives an empty text.
    if (m_nLevel != -1)
        text.Format("%d  ", m_nLevel);
    return text;
}

CString TraceEvent::GetFileLine() const {
    CString line;
    // For example, sequence 42 at level 3 on thread 0x1a2b gives "000042| 0003  00001a2b "
    // followed by the text. Level -1 pads six spaces, the same width as "%04d  ".
    line.Format("%06d| ", static_cast<int>(m_dwSequence));
    if (m_nLevel == -1)
        line += "      ";
    else
        line.AppendFormat("%04d  ", m_nLevel);
    line += GetThreadText();
    line += GetText();
    return line;
}

CString TraceEvent::GetThreadText() const {
    CString text;
    text.Format("%08x ", m_dwThreadId);
    return text;
}

int TraceEvent::GetLineCount() const { return 1; }
int TraceEvent::GetLevel() const { return m_nLevel; }
COLORREF TraceEvent::GetSecondColor() const { return m_clrSecond; }

TraceComment::TraceComment(int level) : TraceEvent(level) {}
TraceComment::TraceComment(int level, const CString& text) : TraceEvent(level), m_sText(text) {}
COLORREF TraceComment::GetTextColor() const { return kCommentColor; }
CString TraceComment::GetText() const { return m_sText; }

TraceFormatComment::TraceFormatComment(int level, LPCTSTR format, ...) : TraceComment(level) {
    va_list args;
    va_start(args, format);
    m_sText = FormatBounded(format, args);
    va_end(args);
}

TraceFormatComment::TraceFormatComment(int level, UINT formatId, ...) : TraceComment(level) {
    CString format = LoadFormat(formatId);
    va_list args;
    va_start(args, formatId);
    m_sText = FormatBounded(format, args);
    va_end(args);
}

TraceError::TraceError(int level) : TraceEvent(level) {}
TraceError::TraceError(int level, const CString& text) : TraceEvent(level), m_sText(text) {}
COLORREF TraceError::GetTextColor() const { return kErrorColor; }
CString TraceError::GetText() const { return m_sText; }

TraceFormatError::TraceFormatError(int level, LPCTSTR format, ...) : TraceError(level) {
    va_list args;
    va_start(args, format);
    m_sText = FormatBounded(format, args);
    va_end(args);
}

TraceFormatError::TraceFormatError(int level, UINT formatId, ...) : TraceError(level) {
    CString format = LoadFormat(formatId);
    va_list args;
    va_start(args, formatId);
    m_sText = FormatBounded(format, args);
    va_end(args);
}

// Tries the system's text first, then a marked entry of the string table, and finally the
// unknown-error format.
TraceFormatMessage::TraceFormatMessage(int level, DWORD errorCode) : TraceError(level) {
    m_sText = SystemMessage(errorCode);
    if (!m_sText.IsEmpty())
        return;
    CString marked;
    const int markerLength = static_cast<int>(std::strlen(kErrorStringMarker));
    // String ids are 16-bit, so larger codes skip the lookup. Only an entry that starts with the
    // marker is accepted, and the marker is stripped from it.
    if (errorCode <= 0xFFFF && marked.LoadString(errorCode) && marked.Left(markerLength) == kErrorStringMarker) {
        m_sText = marked.Mid(markerLength);
        return;
    }
    // The code is passed twice, one argument for each field of the format.
    m_sText.Format(LoadFormat(IDS_TRACE_UNKNOWN_ERROR), errorCode, errorCode);
}

TraceNote::TraceNote(int level, const CString& text) : TraceComment(level, text) {}
COLORREF TraceNote::GetTextColor() const { return kNoteColor; }

TraceData::TraceData(int level, const void* bytes, DWORD length)
    : TraceEvent(level), m_bBinary(true), m_dwLength(length), m_pData(new BYTE[length ? length : 1]) {
    if (length)
        std::memcpy(m_pData, bytes, length);
}

TraceData::TraceData(int level, const CString& text)
    : TraceEvent(level),
      m_bBinary(false),
      m_dwLength(static_cast<DWORD>(text.GetLength())),
      m_pData(new BYTE[text.GetLength() + 1]) {
    // The terminator is copied too, but m_dwLength excludes it, so GetText never renders it.
    std::memcpy(m_pData, static_cast<LPCTSTR>(text), text.GetLength() + 1);
}

TraceData::~TraceData() { delete[] m_pData; }

COLORREF TraceData::GetTextColor() const { return kDataColor; }

CString TraceData::GetText() const {
    // Indexed by b - 7, so byte 10 maps to 'n' and byte 13 maps to 'r'.
    static const char kControlEscapes[] = "abtnvfr";  // bytes 7 to 13
    CString text;
    for (DWORD i = 0; i < m_dwLength; ++i) {
        const BYTE b = m_pData[i];
        if (m_bBinary) {
            text.AppendFormat("%02x ", b);
        } else if (b == '"' || b == '\\') {
            text += '\\';
            text += static_cast<char>(b);
        } else if (b >= 32 && b <= 126) {
            text += static_cast<char>(b);
        } else if (b >= 7 && b <= 13) {
            text += '\\';
            text += kControlEscapes[b - 7];
        } else {
            text.AppendFormat("\\x%02x", b);
        }
    }
    return text;
}
