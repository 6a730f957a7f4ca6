// Printing: a printer DC draws each page into a bitmap at the printer's resolution,
// and the pages of a document become one PDF file.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"

typedef BOOL(CALLBACK* ABORTPROC)(HDC hdc, int error);

int StartDoc(HDC hdc, const DOCINFOA* info);
inline int StartDocA(HDC hdc, const DOCINFOA* info) { return StartDoc(hdc, info); }
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);

namespace corvale::gdi {

// The one printer there is: it prints to PDF files.
constexpr const char* kPdfPrinterName = "Corvale PDF";

struct PrinterSettings {
    int dotsPerInch = 300;
    // The paper in thousandths of an inch (US Letter unless set).
    int paperWidthMils = 8500;
    int paperHeightMils = 11000;
    bool landscape = false;
    // Where documents go when DOCINFO names no output file: this folder, with the
    // document's name made safe as the file name.
    std::string outputFolder;
};

// A DC of the PDF printer (the print dialog hands these out); DeleteDC ends it.
HDC CreatePrinterDC(const PrinterSettings& settings);
// The file the last StartDoc on this DC writes.
std::string PrintOutputPath(HDC hdc);

}  // namespace corvale::gdi
