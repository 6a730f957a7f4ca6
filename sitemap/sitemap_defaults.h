// The values every new URL of a sitemap starts with, and the switch that lets the user
// pick the URLs before the sitemap text is built. They live in the profile section
// "Settings" and belong to the application object, which registers its own record.
#pragma once

#include "afxwin.h"

class CSitemapDefaults {
public:
    // Starts with the built-in values; nothing is read until Load.
    CSitemapDefaults();

    void Load();
    void Save() const;
    // Back to the built-in values, which are stored at once.
    void Reset();

    // Today's local date as the sitemap writes dates.
    static CString Today();

    BYTE m_bShowSelDlg;
    CString m_sDate;
    CString m_sPriority;
    CString m_sPeriod;
};

// The defaults new records take: the record the application registered, or a record
// of built-in values while none is registered.
CSitemapDefaults& GetSitemapDefaults();
// The application registers its member here for its whole life (and NULL when it goes).
void SetSitemapDefaults(CSitemapDefaults* pDefaults);
