// Table pages come from any web site: reading a row's numbers must stay inside the
// page whatever it holds, and give ten values exactly when it succeeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/text_files.h"
#include "platform/user/test_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CString page(reinterpret_cast<const char*>(data), static_cast<int>(size));
    // The failure box is answered at once.
    corvale::user::ResetAnswers();
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    CStringArray list;
    bool read = ParseTableRowNumbers(list, page, "Totals", "</tr>", "<td>", "fuzz", "</table>");
    if (read ? list.GetSize() != 10 : list.GetSize() >= 10)
        std::abort();
    return 0;
}
