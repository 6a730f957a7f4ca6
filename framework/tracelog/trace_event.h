// The events of the trace log: time-stamped, numbered records, each kind knowing its
// text, its colour and its line in a ".log" file.
#pragma once

#include <afx.h>
#include <afxwin.h>

class TraceEvent : public CObject {
    DECLARE_DYNAMIC(TraceEvent)
public:
    explicit TraceEvent(int level);
    ~TraceEvent() override;

    virtual COLORREF GetTextColor() const;
    virtual CString GetText() const;
    // "%d  " of the level; empty for no level (-1).
    virtual CString GetLevelText() const;
    // The line written to a ".log" file: sequence, level, thread, text; no time.
    virtual CString GetFileLine() const;
    virtual CString GetThreadText() const;
    virtual int GetLineCount() const;
    virtual int GetLevel() const;
    virtual COLORREF GetSecondColor() const;

    __time64_t GetTime() const { return m_time; }
    DWORD GetThreadId() const { return m_dwThreadId; }
    DWORD GetSequence() const { return m_dwSequence; }

    // The number the next event gets.
    static DWORD NextSequence();
    static void SetNextSequence(DWORD sequence);

protected:
    __time64_t m_time;
    int m_nLevel;
    DWORD m_dwThreadId;
    DWORD m_dwSequence;
    COLORREF m_clrSecond = 0;
};

class TraceComment : public TraceEvent {
    DECLARE_DYNAMIC(TraceComment)
public:
    TraceComment(int level, const CString& text);
    COLORREF GetTextColor() const override;
    CString GetText() const override;

protected:
    explicit TraceComment(int level);
    CString m_sText;
};

class TraceFormatComment : public TraceComment {
    DECLARE_DYNAMIC(TraceFormatComment)
public:
    TraceFormatComment(int level, LPCTSTR format, ...);
    TraceFormatComment(int level, UINT formatId, ...);
};

class TraceError : public TraceEvent {
    DECLARE_DYNAMIC(TraceError)
public:
    TraceError(int level, const CString& text);
    COLORREF GetTextColor() const override;
    CString GetText() const override;

protected:
    explicit TraceError(int level);
    CString m_sText;
};

class TraceFormatError : public TraceError {
    DECLARE_DYNAMIC(TraceFormatError)
public:
    TraceFormatError(int level, LPCTSTR format, ...);
    TraceFormatError(int level, UINT formatId, ...);
};

// The system's text for an error code; for codes the system does not know, the
// program's own marked string of that id, else "Unknown error".
class TraceFormatMessage : public TraceError {
    DECLARE_DYNAMIC(TraceFormatMessage)
public:
    TraceFormatMessage(int level, DWORD errorCode);
};

class TraceNote : public TraceComment {
    DECLARE_DYNAMIC(TraceNote)
public:
    TraceNote(int level, const CString& text);
    COLORREF GetTextColor() const override;
};

class TraceData : public TraceEvent {
    DECLARE_DYNAMIC(TraceData)
public:
    // Binary data: the bytes are copied.
    TraceData(int level, const void* bytes, DWORD length);
    // Text: the characters and the terminating zero are copied.
    TraceData(int level, const CString& text);
    ~TraceData() override;
    TraceData(const TraceData&) = delete;
    TraceData& operator=(const TraceData&) = delete;

    COLORREF GetTextColor() const override;
    // Binary data as "%02x " per byte; text with its control characters escaped.
    CString GetText() const override;

private:
    bool m_bBinary;
    DWORD m_dwLength;
    BYTE* m_pData;
};

// The longest text a formatted event keeps.
constexpr int kTraceFormatLimit = 2047;
