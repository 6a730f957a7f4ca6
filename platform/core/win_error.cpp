/*
 * Keeps the per-thread last error, turns errno values and message codes into Win32 codes and
 * English texts, and formats narrow-string messages in FormatMessage. FormatMessage first chooses
 * a source text, either the caller's string or an entry of the built-in tables. MessageBuilder
 * then reads it twice. CollectArguments scans every numbered insert, learns its conversion and
 * pulls all values from the va_list or array in insert-number order. Build then writes the output,
 * expanding inserts and escapes, treating line breaks by the width flag and wrapping through
 * Flush. The result goes into the caller's buffer or one obtained from LocalAlloc.
 */
#include "platform/core/win_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/global_memory.h"

namespace {

// thread_local: each thread sees only the codes it set itself, starting from ERROR_SUCCESS.
thread_local DWORD t_lastError = ERROR_SUCCESS;

// One table row; the text keeps its CR LF and may hold %n inserts, which Build expands like any
// other source.
struct MessageEntry {
    DWORD code;
    const char* text;
};

// The system's texts, in English as the system we stand for (NT 5.1) words them, each
// ending in CR LF as the system table stores them.
constexpr MessageEntry kSystemMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command.\r\n"},
    {ERROR_BAD_FORMAT, "An attempt was made to load a program with an incorrect format.\r\n"},
    {ERROR_INVALID_ACCESS, "The access code is invalid.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, "Not enough storage is available to complete this operation.\r\n"},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified.\r\n"},
    {ERROR_CURRENT_DIRECTORY, "The directory cannot be removed.\r\n"},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive.\r\n"},
    {ERROR_NO_MORE_FILES, "There are no more files.\r\n"},
    {ERROR_WRITE_PROTECT, "The media is write protected.\r\n"},
    {ERROR_NOT_READY, "The device is not ready.\r\n"},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, "The system cannot read from the specified device.\r\n"},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
    {ERROR_HANDLE_DISK_FULL, "The disk is full.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERROR_BAD_NETPATH, "The network path was not found.\r\n"},
    {ERROR_UNEXP_NET_ERR, "An unexpected network error occurred.\r\n"},
    {ERROR_FILE_EXISTS, "The file exists.\r\n"},
    {ERROR_CANNOT_MAKE, "The directory or file cannot be created.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_BROKEN_PIPE, "The pipe has been ended.\r\n"},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long.\r\n"},
    {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system.\r\n"},
    {ERROR_SEM_TIMEOUT, "The semaphore timeout period has expired.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found.\r\n"},
    {ERROR_NEGATIVE_SEEK,
     "An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty.\r\n"},
    {ERROR_NOT_LOCKED, "The segment is already unlocked.\r\n"},
    {ERROR_BAD_PATHNAME, "The specified path is invalid.\r\n"},
    {ERROR_LOCK_FAILED, "Unable to lock a region of a file.\r\n"},
    {ERROR_BUSY, "The requested resource is in use.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_ENVVAR_NOT_FOUND, "The system could not find the environment option that was entered.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {ERROR_NO_DATA, "The pipe is being closed.\r\n"},
    {ERROR_MORE_DATA, "More data is available.\r\n"},
    {ERROR_NO_MORE_ITEMS, "No more data is available.\r\n"},
    {ERROR_DIRECTORY, "The directory name is invalid.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {ERROR_INVALID_ADDRESS, "Attempt to access invalid address.\r\n"},
    {ERROR_ARITHMETIC_OVERFLOW, "Arithmetic result exceeded 32 bits.\r\n"},
    {ERROR_NOACCESS, "Invalid access to memory location.\r\n"},
    {ERROR_INVALID_FLAGS, "Invalid flags.\r\n"},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {ERROR_CHILD_MUST_BE_VOLATILE, "Cannot create a stable subkey under a volatile parent key.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION,
     "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {ERROR_NOT_FOUND, "Element not found.\r\n"},
    {ERROR_CANCELLED, "The operation was canceled by the user.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
    {ERROR_INVALID_MENU_HANDLE, "Invalid menu handle.\r\n"},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class.\r\n"},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists.\r\n"},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist.\r\n"},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows.\r\n"},
    {ERROR_INVALID_INDEX, "Invalid index.\r\n"},
    {ERROR_TIMEOUT, "This operation returned because the timeout period expired.\r\n"},
    {ERROR_RESOURCE_DATA_NOT_FOUND, "The specified image file did not contain a resource section.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_LANG_NOT_FOUND,
     "The specified resource language ID cannot be found in the image file.\r\n"},
    {ERROR_CANT_RESOLVE_FILENAME, "The name of the file cannot be resolved by the system.\r\n"},
};

// HRESULTs outside the Win32 facility that the system table also knows.
constexpr MessageEntry kResultMessages[] = {
    {0x80004001u, "Not implemented\r\n"},   {0x80004002u, "No such interface supported\r\n"},
    {0x80004003u, "Invalid pointer\r\n"},   {0x80004004u, "Operation aborted\r\n"},
    {0x80004005u, "Unspecified error\r\n"}, {0x8000FFFFu, "Catastrophic failure\r\n"},
};

// One numbered insert's value: either taken from the caller's va_list or array.
struct InsertValue {
    // Whether the argument was read as a char pointer (true) or as a number.
    bool isText = true;
    // Set when the insert's format used I64, so the number was read as a long long.
    bool isWide64 = false;
    // Used as given; a null pointer prints as (null) in AppendInsert.
    const char* text = nullptr;
    // Holds an int or long long as read, widened to long long.
    long long number = 0;
};

// Parses "%<n>[!fmt!]" at text[i] (text[i] is the first digit); returns the insert number
// and moves i past the insert.
int ParseInsert(const char* text, size_t& i, std::string& format) {
    // At most two digits are taken: %12 is insert 12, and %123 is insert 12 followed by a literal
    // 3. The format defaults to s and is replaced by the text between the exclamation marks.
    int number = text[i] - '0';
    ++i;
    if (text[i] >= '0' && text[i] <= '9') {
        number = number * 10 + (text[i] - '0');
        ++i;
    }
    format = "s";
    if (text[i] == '!') {
        // Without a closing mark the format stays s and i stays on the first mark, which Build
        // then copies as plain text.
        const char* close = std::strchr(text + i + 1, '!');
        if (close) {
            format.assign(text + i + 1, close);
            i = static_cast<size_t>(close - text) + 1;
        }
    }
    return number;
}

// Turns a Windows printf conversion into the C library's: "I64" is "ll"; a plain "l"
// names a 32-bit integer, as does "h"; "w"/"ls"/"S" (wide text) are not supported.
bool TranslateConversion(const std::string& windowsForm, std::string& cForm, bool& isText, bool& isWide64) {
    // Length modifiers l and h are dropped and I64 sets isWide64; other characters pass through.
    // Example: 08lx becomes 08x, and I64u becomes llu with isWide64 set. w, S, C, * and n make the
    // form invalid.
    cForm.clear();
    isWide64 = false;
    size_t i = 0;
    while (i < windowsForm.size()) {
        char c = windowsForm[i];
        if (windowsForm.compare(i, 3, "I64") == 0) {
            isWide64 = true;
            i += 3;
            continue;
        }
        if (c == 'l' || c == 'h') {
            ++i;
            continue;
        }
        if (c == 'w' || c == 'S' || c == 'C' || c == '*' || c == 'n')
            return false;
        cForm += c;
        ++i;
    }
    // A form made only of dropped modifiers, such as l, leaves nothing to convert.
    if (cForm.empty())
        return false;
    char conversion = cForm.back();
    isText = conversion == 's';
    // Only the final character is checked. Flags, width and precision before it reach snprintf as
    // written.
    if (!isText && !std::strchr("diouxXc", conversion))
        return false;
    if (isWide64) {
        // ll goes right before the conversion letter: 08x becomes 08llx.
        cForm.insert(cForm.size() - 1, "ll");
    }
    return true;
}

// The tables hold English texts only, so only English, neutral, or 0 for any language is accepted.
// Example: 0x0409 has primary language English and passes.
bool LanguageIsKnown(DWORD languageId) {
    WORD primary = PRIMARYLANGID(languageId);
    return languageId == 0 || primary == LANG_NEUTRAL || primary == LANG_ENGLISH;
}

// Holds the flags, the caller's va_list pointer, the collected insert values and m_line, the text
// pending since the last hard break. Build reads arguments from the va_list, so calling it twice
// on one builder would read further arguments.
class MessageBuilder {
  public:
    MessageBuilder(DWORD flags, va_list* arguments) : m_flags(flags), m_arguments(arguments) {}

    bool Build(const char* source, std::string& out) {
        // Arguments are read up front in insert-number order, because a va_list only goes forward
        // while the text may use inserts in any order or more than once. With inserts ignored, no
        // argument is read at all.
        if (!(m_flags & FORMAT_MESSAGE_IGNORE_INSERTS) && !CollectArguments(source))
            return false;
        // The low byte of the flags: 0 keeps the text's own line breaks, the full mask means no
        // wrapping, and other values are a column limit.
        const DWORD width = m_flags & FORMAT_MESSAGE_MAX_WIDTH_MASK;
        for (size_t i = 0; source[i];) {
            char c = source[i];
            if (c == '%') {
                char next = source[i + 1];
                // A lone % at the very end is dropped.
                if (next == '\0') {
                    ++i;
                    continue;
                }
                if (next == '0') {
                    // %0 ends the message where it stands, without the closing line break.
                    out += Flush(width);
                    // Nothing after %0 is read.
                    return true;
                }
                if (next >= '1' && next <= '9') {
                    size_t start = i;
                    i += 1;
                    std::string format;
                    int number = ParseInsert(source, i, format);
                    // With inserts ignored, the whole sequence, such as %1!d!, is copied
                    // literally.
                    if (m_flags & FORMAT_MESSAGE_IGNORE_INSERTS) {
                        m_line.append(source + start, source + i);
                    } else if (!AppendInsert(number, format)) {
                        return false;
                    }
                    continue;
                }
                // Every other escape is two characters long.
                i += 2;
                switch (next) {
                case 'n':
                    // %n wraps and flushes the pending line, then adds CR LF, which wrapping never
                    // touches.
                    HardBreak(out, width);
                    break;
                case 'r':
                    m_line += '\r';
                    break;
                case 't':
                    m_line += '\t';
                    break;
                default:
                    m_line += next; // "%%", "%.", "%!", "% " stand for themselves
                    break;
                }
                continue;
            }
            if (c == '\r' || c == '\n') {
                // A line break of the text itself: kept when no width is asked for,
                // otherwise it is only a word gap.
                size_t length = (c == '\r' && source[i + 1] == '\n') ? 2 : 1;
                if (width == 0)
                    m_line.append(source + i, length);
                else
                    m_line += ' ';
                i += length;
                continue;
            }
            m_line += c;
            ++i;
        }
        out += Flush(width);
        return true;
    }

  private:
    void HardBreak(std::string& out, DWORD width) {
        out += Flush(width);
        out += "\r\n";
    }

    // Returns the pending line, wrapped at the given width (1..254) when one is asked for.
    std::string Flush(DWORD width) {
        // Works word by word. Runs of spaces collapse to one gap, leading spaces are lost, and a
        // word longer than width stays whole on its own line. Example with width 10: alpha beta
        // gamma gives alpha beta, CR LF, gamma, because 5+1+4=10 still fits but 10+1+5 does not.
        std::string line;
        line.swap(m_line);
        // With the full mask no wrapping happens, though Build has already turned the text's own
        // line breaks into spaces.
        if (width == 0 || width == FORMAT_MESSAGE_MAX_WIDTH_MASK)
            return line;
        std::string wrapped;
        size_t column = 0;
        size_t pos = 0;
        while (pos < line.size()) {
            size_t end = line.find(' ', pos);
            if (end == std::string::npos)
                end = line.size();
            if (end > pos) {
                const size_t length = end - pos;
                if (column > 0 && column + 1 + length > width) {
                    wrapped += "\r\n";
                    column = 0;
                } else if (column > 0) {
                    wrapped += ' ';
                    ++column;
                }
                wrapped.append(line, pos, length);
                column += length;
            }
            pos = end + 1;
        }
        // The loop drops every gap after the last word, so one trailing space is restored here.
        if (!line.empty() && line.back() == ' ')
            wrapped += ' ';
        return wrapped;
    }

    // formats[k] keeps the first format seen for insert k+1. Example: %2 %1!d! gives formats d, s,
    // so the first argument is read as an int and the second as a char pointer.
    bool CollectArguments(const char* source) {
        std::vector<std::string> formats;
        for (size_t i = 0; source[i];) {
            if (source[i] != '%' || source[i + 1] == '\0') {
                ++i;
                continue;
            }
            // Two-character escapes are skipped whole, so %%1 is not taken as insert 1.
            if (source[i + 1] < '1' || source[i + 1] > '9') {
                i += 2;
                continue;
            }
            ++i;
            std::string format;
            int number = ParseInsert(source, i, format);
            if (formats.size() < static_cast<size_t>(number))
                formats.resize(number);
            if (formats[number - 1].empty())
                formats[number - 1] = format;
        }
        // A text without inserts needs no arguments, and a null Arguments is accepted.
        if (formats.empty())
            return true;
        if (!m_arguments) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        m_values.resize(formats.size());
        // With FORMAT_MESSAGE_ARGUMENT_ARRAY the pointer is read as an array of DWORD_PTR, one
        // slot per insert number.
        const DWORD_PTR* array = (m_flags & FORMAT_MESSAGE_ARGUMENT_ARRAY)
                                     ? reinterpret_cast<const DWORD_PTR*>(m_arguments)
                                     : nullptr;
        for (size_t k = 0; k < formats.size(); ++k) {
            std::string cForm;
            InsertValue& value = m_values[k];
            if (formats[k].empty()) {
                // An insert number the text skips still takes its argument slot.
                value.isText = false;
                formats[k] = "d";
            } else if (!TranslateConversion(formats[k], cForm, value.isText, value.isWide64)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return false;
            }
            if (array) {
                if (value.isText)
                    value.text = reinterpret_cast<const char*>(array[k]);
                else
                    value.number = static_cast<long long>(array[k]);
            } else if (value.isText) {
                // Values come off the va_list by the translated kind: text as a char pointer, I64
                // forms as long long, and every other conversion, c and x included, as int.
                value.text = va_arg(*m_arguments, const char*);
            } else if (value.isWide64) {
                value.number = va_arg(*m_arguments, long long);
            } else {
                value.number = va_arg(*m_arguments, int);
            }
        }
        return true;
    }

    bool AppendInsert(int number, const std::string& format) {
        // Build reaches here only after CollectArguments has scanned the same text, so every
        // insert number seen has a slot.
        const InsertValue& value = m_values[number - 1];
        std::string cForm;
        bool isText = true;
        bool isWide64 = false;
        // Each occurrence prints with its own format, so %1!5d! and %1!x! can show the same
        // argument differently.
        if (!TranslateConversion(format, cForm, isText, isWide64)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        cForm.insert(cForm.begin(), '%');
        char buffer[512];
        int written;
        // Text is measured first and then printed into a string of exact size, so long text is not
        // cut. Numbers go through the 512-byte buffer.
        if (isText) {
            const char* text = value.text ? value.text : "(null)";
            written = std::snprintf(nullptr, 0, cForm.c_str(), text);
            if (written < 0)
                return false;
            std::string inserted(static_cast<size_t>(written) + 1, '\0');
            std::snprintf(inserted.data(), inserted.size(), cForm.c_str(), text);
            inserted.pop_back();
            m_line += inserted;
            return true;
        }
        if (isWide64)
            written = std::snprintf(buffer, sizeof buffer, cForm.c_str(), value.number);
        else
            written = std::snprintf(buffer, sizeof buffer, cForm.c_str(), static_cast<int>(value.number));
        if (written < 0)
            return false;
        // min keeps the append within the bytes actually in buffer when snprintf reports a longer
        // length.
        m_line.append(buffer, std::min<size_t>(static_cast<size_t>(written), sizeof buffer - 1));
        return true;
    }

    DWORD m_flags;
    va_list* m_arguments;
    std::vector<InsertValue> m_values;
    std::string m_line;
};

} // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD dwErrCode) {
    t_lastError = dwErrCode;
}

namespace corvale {

// Codes of the form 0x8007xxxx are reduced to their low word, so they find the text of Win32 code
// xxxx. Returns nullptr when neither table holds the code.
const char* SystemMessageText(DWORD code) {
    if ((code & 0xFFFF0000u) == 0x80070000u)
        code &= 0xFFFFu;
    for (const MessageEntry& entry : kSystemMessages)
        if (entry.code == code)
            return entry.text;
    for (const MessageEntry& entry : kResultMessages)
        if (entry.code == code)
            return entry.text;
    return nullptr;
}

// Several errno values fold into one code. Any value not listed becomes ERROR_INVALID_FUNCTION.
DWORD WinErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EBUSY:
        return ERROR_BUSY;
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENOSYS:
        return ERROR_CALL_NOT_IMPLEMENTED;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case EIO:
        return ERROR_GEN_FAILURE;
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case EFAULT:
        return ERROR_NOACCESS;
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case EHOSTUNREACH:
        return ERROR_UNEXP_NET_ERR;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// Reads errno at once, so it belongs right after the failing POSIX call, before anything else can
// change errno.
DWORD SetLastErrorFromErrno() {
    DWORD code = WinErrorFromErrno(errno);
    SetLastError(code);
    return code;
}

} // namespace corvale

// Returns the character count written, not counting the NUL, or 0 with the last error set.
DWORD FormatMessage(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPTSTR lpBuffer,
                    DWORD nSize, va_list* Arguments) {
    if (!lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const bool allocate = (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
    // With ALLOCATE_BUFFER, lpBuffer is read as the address of the caller's pointer. It is cleared
    // first, so every later failure leaves it null.
    if (allocate)
        *reinterpret_cast<LPTSTR*>(lpBuffer) = nullptr;

    const char* source = nullptr;
    // FROM_STRING takes precedence over the system and module flags.
    if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
        source = static_cast<const char*>(lpSource);
        if (!source) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        const bool fromModule = (dwFlags & FORMAT_MESSAGE_FROM_HMODULE) != 0;
        const bool fromSystem = (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) != 0;
        if (!fromModule && !fromSystem) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // No module of ours carries a message table: a module-only lookup always fails.
        if (!fromSystem) {
            SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
            return 0;
        }
        if (!LanguageIsKnown(dwLanguageId)) {
            SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
            return 0;
        }
        source = corvale::SystemMessageText(dwMessageId);
        if (!source) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
    }

    std::string message;
    MessageBuilder builder(dwFlags, Arguments);
    // Builder failures set their own last error, except a failed snprintf, which leaves it as it
    // was.
    if (!builder.Build(source, message))
        return 0;

    const size_t needed = message.size() + 1;
    char* target = lpBuffer;
    if (allocate) {
        // When allocating, nSize is a minimum, not a limit. Example: a 20-character message with
        // nSize 0 gets 21 bytes.
        const size_t size = needed > nSize ? needed : nSize;
        target = static_cast<char*>(LocalAlloc(LMEM_FIXED, size));
        if (!target) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<LPTSTR*>(lpBuffer) = target;
    } else if (needed > nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, message.c_str(), needed);
    return static_cast<DWORD>(message.size());
}
