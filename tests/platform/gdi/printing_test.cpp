/*
 * Checks the printer DC. CreatePrinterDC sizes a letter page from PrinterSettings.dotsPerInch, and
 * StartDoc, StartPage, EndPage and EndDoc write a PDF into outputFolder, named after the document.
 * ReadFile and PageCount inspect that PDF. Other tests cover document names that try to leave the
 * folder, aborted jobs, stock-font scaling and pages that start white. The output folder comes
 * from the CORVALE_HOME environment variable.
 */
#include "platform/gdi/printing.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/api.h"

namespace corvale::gdi {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Page objects: "/Type /Page", not "/Type /Pages".
int PageCount(const std::string& pdf) {
    int pages = 0;
    // Each "/Type" key is followed past spaces and line breaks to its value. "/Type /Page" counts,
    // while "/Type /Pages", the page-tree node, is skipped by the check for a trailing 's'.
    for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
        std::size_t p = at + 5;
        while (p < pdf.size() && (pdf[p] == ' ' || pdf[p] == '\n' || pdf[p] == '\r')) ++p;
        if (pdf.compare(p, 5, "/Page") == 0 && (p + 5 >= pdf.size() || pdf[p + 5] != 's')) ++pages;
    }
    return pages;
}

PrinterSettings LowResolution() {
    PrinterSettings settings;
    // 50 dots per inch keeps pages small: an 8.5 by 11 inch page becomes 425 by 550 pixels.
    settings.dotsPerInch = 50;
    settings.outputFolder = std::getenv("CORVALE_HOME");
    return settings;
}

TEST(PrintingTest, ATwoPageJobWritesATwoPagePdf) {
    HDC dc = CreatePrinterDC(LowResolution());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 50);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 425) << "8.5 inches at 50 dots";
    // 11 inches at 50 dots.
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 550);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DOCINFOA info{static_cast<int>(sizeof(DOCINFOA)), "Report", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    // Each page is drawn only between its StartPage and EndPage; EndPage closes the page before
    // the next one opens.
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        Rectangle(dc, 10, 10, 200, 100);
        std::string text = "Page " + std::to_string(page) + " of 2";
        TextOut(dc, 20, 20, text.c_str(), static_cast<int>(text.size()));
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    std::string path = PrintOutputPath(dc);
    EXPECT_EQ(path, std::string(std::getenv("CORVALE_HOME")) + "/Report.pdf");
    std::string pdf = ReadFile(path);
    ASSERT_GE(pdf.size(), 5u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(PageCount(pdf), 2);
    DeleteDC(dc);
}

TEST(PrintingTest, DocumentNamesCannotLeaveTheOutputFolder) {
    HDC dc = CreatePrinterDC(LowResolution());
    DOCINFOA info{static_cast<int>(sizeof(DOCINFOA)), "../../etc/escape", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    std::string path = PrintOutputPath(dc);
    // The expected name holds no '/' and starts with '_', so the file lands directly in the output
    // folder.
    EXPECT_EQ(path, std::string(std::getenv("CORVALE_HOME")) + "/_.._etc_escape.pdf");
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_FALSE(std::ifstream(path).good()) << "an aborted document leaves no file";
    // After AbortDoc no page is open, so EndPage fails with SP_ERROR.
    EXPECT_EQ(EndPage(dc), SP_ERROR) << "no page is open";
    DeleteDC(dc);
}

TEST(PrintingTest, StockFontsKeepTheirSizeOnPaper) {
    PrinterSettings settings = LowResolution();
    // At 192 dots per inch the printer font should be twice the screen's pixel height, which holds
    // if the display DC reports 96.
    settings.dotsPerInch = 192;
    HDC printer = CreatePrinterDC(settings);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    TEXTMETRICA onPaper, onScreen;
    SelectObject(printer, GetStockObject(ANSI_FIXED_FONT));
    SelectObject(screen, GetStockObject(ANSI_FIXED_FONT));
    GetTextMetrics(printer, &onPaper);
    GetTextMetrics(screen, &onScreen);
    EXPECT_NEAR(onPaper.tmHeight, 2 * onScreen.tmHeight, 1) << "twice the dots per inch, twice the pixels";
    DeleteDC(screen);
    DeleteDC(printer);
}

TEST(PrintingTest, PagesStartWhite) {
    HDC dc = CreatePrinterDC(LowResolution());
    DOCINFOA info{static_cast<int>(sizeof(DOCINFOA)), "Blank", nullptr, nullptr, 0};
    StartDoc(dc, &info);
    StartPage(dc);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    SetPixel(dc, 5, 5, RGB(0, 0, 0));
    EndPage(dc);
    // Each StartPage gives a fresh white page, so the black pixel set on page one is gone.
    StartPage(dc);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    EndDoc(dc);
    DeleteDC(dc);
}

}  // namespace
}  // namespace corvale::gdi
