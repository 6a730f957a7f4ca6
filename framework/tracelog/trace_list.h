// The trace log's list: owner-drawn entries in columns and colours, capped in number,
// saved to a ".log" file, appended one line at a time to the "Disk" file, copied to
// the clipboard. It tells its parent of every change with UWM_TRACE_CHANGE.
#pragma once

#include <afxwin.h>

#include "framework/tracelog/trace_event.h"

class CPrinter;

// "UWM_TRACE_CHANGE-{44E678F1-DA79-11d3-9FE9-006067718D04}", registered on first use.
UINT GetTraceChangeMessage();

class CTraceList : public CListBox {
    DECLARE_DYNAMIC(CTraceList)
public:
    CTraceList();
    ~CTraceList() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Takes the event; -1 (and the event deleted) when the list has no window.
    int AddEntry(TraceEvent* event);
    void SetLimit(int limit);
    void EnableLimit(bool enable);
    void SetHead();
    void DeleteEntry(int index);
    void DeleteSelected();
    void Clear();
    bool Copy();
    void Cut();
    void SelectAll();

    void GoFirst();
    void GoLast();
    bool GoNextError();
    bool GoPreviousError();
    bool CanGoFirst() const;
    bool CanGoLast() const;
    bool HasNextError() const;
    bool HasPreviousError() const;
    bool HasSelection() const;
    bool HasEntries() const;
    bool IsModified() const;

    // Writes every entry to a ".log" file; asks for the file unless the stored name is
    // to be used and there is one.
    bool Save(bool useStoredName);
    bool SetDisk(bool on);
    // Prints the selected or all entries, one file line each, after the print dialog.
    void Print();
    bool GetDisk() const { return m_bDisk; }
    // The restored switch: the stored file is appended to without asking for one.
    void SetDiskFlag(bool on) { m_bDisk = on; }

    int GetLimit() const { return m_nLimit; }
    bool IsLimitEnabled() const { return m_bLimitEnabled; }
    int GetHead() const { return m_nHead; }
    int GetDeletedCount() const { return m_nDeleted; }
    const CString& GetDiskFileName() const { return m_sDiskFile; }
    void SetDiskFileName(const CString& name) { m_sDiskFile = name; }
    void ShowThreadColumn(bool show) { m_bShowThread = show; }
    TraceEvent* GetEntry(int index) const;

protected:
    afx_msg LRESULT OnReflectedMeasureItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReflectedDrawItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReflectedDeleteItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Notify();
    void RemoveItem(int index);
    void SelectOnly(int index);
    int TextWidth(const CString& text) const;
    void RecomputeWidest();
    int FindError(int from, int step) const;
    void AppendToDisk(const TraceEvent& event) const;
    bool WriteAll(const CString& path) const;

public:
    CPrinter* m_pPrinter = nullptr;

private:
    int m_nLineHeight = 0;
    CString m_sDiskFile;
    bool m_bDisk = false;
    int m_nDeleted = 0;
    bool m_bShowThread = true;
    int m_nTimeWidth = 0;
    int m_nThreadWidth = 0;
    int m_nWidest = 0;
    bool m_bModified = false;
    int m_nLimit = 0x7FFFFFFF;
    bool m_bLimitEnabled = false;
    int m_nHead = 0;
    // The notice left by the last overflow, while it is in the list.
    TraceEvent* m_pNotice = nullptr;
};
