// Dates are parsed from what users type into date fields: parsing must survive any
// text, and a date it accepts must format and parse back to the same day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/oledatetime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    COleDateTime date;
    if (!date.ParseDateTime(text.c_str()) || date.GetStatus() != COleDateTime::valid)
        return 0;
    CString shown = date.Format("%Y-%m-%d");
    COleDateTime back;
    if (!back.ParseDateTime(shown) || back.GetYear() != date.GetYear() || back.GetMonth() != date.GetMonth() ||
        back.GetDay() != date.GetDay())
        std::abort();
    return 0;
}
