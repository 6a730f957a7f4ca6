/*
 * Printer device contexts draw each page into a 32-bit bitmap and write the pages to a PDF file
 * through Cairo. CreatePrinterDC sizes that bitmap from the paper size and dots per inch and
 * selects it as the DC's bitmap. StartDoc picks the output path and opens the PDF surface,
 * StartPage clears the bitmap to white, and EndPage paints it onto a new PDF page. EndDoc finishes
 * the file and AbortDoc deletes it. The PrintJob held by the DC carries the surface, path, page
 * flag and abort callback, and each call checks that state, so the calls must come in this order.
 */
#include "platform/gdi/printing.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "platform/core/linux_path.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace corvale::gdi {

// A non-null pdf means a document is open, and inPage is true between StartPage and EndPage; the
// destructor releases a surface still open when the job goes away.
struct PrintJob {
    PrinterSettings settings;
    std::string path;
    cairo_surface_t* pdf = nullptr;
    bool inPage = false;
    int pages = 0;
    ABORTPROC abortProc = nullptr;
    ~PrintJob() {
        if (pdf) cairo_surface_destroy(pdf);
    }
};

namespace {

// Only a printer DC that has a job passes, so callers may use dc->print without checking it again.
DCObject* PrinterOf(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    return dc && dc->type == DCType::Printer && dc->print ? dc : nullptr;
}

// A document name as a file name: no folders, nothing hidden.
std::string SafeFileName(const char* name) {
    // Control characters and path or reserved characters become '_', so "../a:b" becomes ".._a_b",
    // then "_a_b" once leading dots are dropped, then "_a_b.pdf".
    std::string out;
    for (const char* p = name ? name : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        out += (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                c == '>' || c == '|')
                   ? '_'
                   : static_cast<char>(c);
    }
    while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(0, 1);
    // A name made only of dots, spaces or nothing still gets a file name.
    if (out.empty()) out = "Document";
    // The extension check ignores case, so "Report.PDF" is kept as it is.
    if (out.size() < 4 || strcasecmp(out.c_str() + out.size() - 4, ".pdf") != 0) out += ".pdf";
    return out;
}

// An unset or empty variable is skipped, and the current directory is the last resort.
std::string DefaultFolder() {
    if (const char* home = std::getenv("CORVALE_HOME"); home && *home) return home;
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return ".";
}

// 0xFFFFFFFF is white; nothing happens if no bitmap is selected.
void ClearPage(DCObject* dc) {
    BitmapObject* page = SelectedBitmap(dc);
    if (page) std::fill(page->pixels.begin(), page->pixels.end(), 0xFFFFFFFFu);
}

}  // namespace

HDC CreatePrinterDC(const PrinterSettings& settings) {
    if (settings.dotsPerInch <= 0 || settings.paperWidthMils <= 0 || settings.paperHeightMils <= 0) return nullptr;
    // Mils are thousandths of an inch, so 8500 mils at 300 dpi gives 2550 pixels; the 64-bit
    // product keeps large sizes from overflowing.
    int width = static_cast<int>(std::int64_t(settings.paperWidthMils) * settings.dotsPerInch / 1000);
    int height = static_cast<int>(std::int64_t(settings.paperHeightMils) * settings.dotsPerInch / 1000);
    if (settings.landscape) std::swap(width, height);
    if (!BitmapSizeAcceptable(width, height)) return nullptr;
    HDC hdc = NewDeviceContext(DCType::Printer);
    DCObject* dc = DCOf(hdc);
    dc->print = std::make_shared<PrintJob>();
    dc->print->settings = settings;
    dc->deviceDpi = settings.dotsPerInch;
    dc->deviceSize = SIZE{width, height};
    // The page bitmap is selected like a memory DC's and lives as long as the DC.
    HBITMAP page = CreateBitmapObject(width, height, 32);
    Lookup<BitmapObject>(page, ObjectKind::Bitmap)->stock = true;
    dc->state.bitmap = page;
    ClearPage(dc);
    return hdc;
}

std::string PrintOutputPath(HDC hdc) {
    DCObject* dc = PrinterOf(hdc);
    return dc ? dc->print->path : std::string();
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

int StartDoc(HDC hdc, const DOCINFOA* info) {
    DCObject* dc = PrinterOf(hdc);
    if (!dc || !info || dc->print->pdf) return SP_ERROR;
    PrintJob& job = *dc->print;
    if (info->lpszOutput && *info->lpszOutput) {
        job.path = corvale::ToLinuxPath(info->lpszOutput);
    } else {
        std::string folder = job.settings.outputFolder.empty() ? DefaultFolder() : job.settings.outputFolder;
        job.path = folder + "/" + SafeFileName(info->lpszDocName);
    }
    // Device pixels become PDF points: 2550 * 72 / 300 = 612 points.
    double widthPt = dc->deviceSize.cx * 72.0 / dc->deviceDpi;
    double heightPt = dc->deviceSize.cy * 72.0 / dc->deviceDpi;
    job.pdf = cairo_pdf_surface_create(job.path.c_str(), widthPt, heightPt);
    // Cairo returns an error surface rather than null on failure, so the status is checked and
    // that surface destroyed.
    if (cairo_surface_status(job.pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(job.pdf);
        job.pdf = nullptr;
        return SP_ERROR;
    }
    if (info->lpszDocName) cairo_pdf_surface_set_metadata(job.pdf, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
    job.pages = 0;
    return 1;
}

int StartPage(HDC hdc) {
    DCObject* dc = PrinterOf(hdc);
    if (!dc || !dc->print->pdf || dc->print->inPage) return SP_ERROR;
    dc->print->inPage = true;
    ClearPage(dc);
    return 1;
}

int EndPage(HDC hdc) {
    DCObject* dc = PrinterOf(hdc);
    if (!dc || !dc->print->pdf || !dc->print->inPage) return SP_ERROR;
    PrintJob& job = *dc->print;
    BitmapObject* page = SelectedBitmap(dc);
    if (!page) return SP_ERROR;
    // The page bitmap's 32-bit pixels are what Cairo calls RGB24 on this machine.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(page->pixels.data()), CAIRO_FORMAT_RGB24, page->width, page->height,
        page->width * 4);
    cairo_t* cr = cairo_create(job.pdf);
    // One bitmap pixel becomes 72/dpi points, so the whole bitmap fills exactly one page.
    cairo_scale(cr, 72.0 / dc->deviceDpi, 72.0 / dc->deviceDpi);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_show_page(cr);
    // The status is read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    job.inPage = false;
    ++job.pages;
    // The abort callback runs after each page; a false return ends the document and removes its
    // file.
    if (job.abortProc && !job.abortProc(hdc, 0)) {
        AbortDoc(hdc);
        return SP_ERROR;
    }
    return status == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc) {
    DCObject* dc = PrinterOf(hdc);
    if (!dc || !dc->print->pdf) return SP_ERROR;
    PrintJob& job = *dc->print;
    // An open page is written first, and that EndPage may abort through the callback, so pdf is
    // checked again below.
    if (job.inPage) EndPage(hdc);
    if (!job.pdf) return SP_ERROR;
    // Finishing writes the rest of the file; its status is read before the surface is destroyed.
    cairo_surface_finish(job.pdf);
    cairo_status_t status = cairo_surface_status(job.pdf);
    cairo_surface_destroy(job.pdf);
    job.pdf = nullptr;
    return status == CAIRO_STATUS_SUCCESS ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
    DCObject* dc = PrinterOf(hdc);
    if (!dc || !dc->print->pdf) return SP_ERROR;
    PrintJob& job = *dc->print;
    cairo_surface_destroy(job.pdf);
    job.pdf = nullptr;
    job.inPage = false;
    // An aborted document leaves no half-written file behind.
    std::remove(job.path.c_str());
    return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
    DCObject* dc = PrinterOf(hdc);
    if (!dc) return SP_ERROR;
    // A null proc removes the callback, and it may be set before StartDoc.
    dc->print->abortProc = proc;
    return 1;
}
