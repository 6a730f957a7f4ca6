// Every link the crawl follows is split by the URL parser: it must survive any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/url_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string url(reinterpret_cast<const char*>(data), size);
    DWORD service = 0;
    CString server, object, user, password;
    INTERNET_PORT port = 0;
    AfxParseURL(url.c_str(), service, server, object, port);
    AfxParseURLEx(url.c_str(), service, server, object, port, user, password, 0);
    return 0;
}
