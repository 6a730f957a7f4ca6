// A proxy on 127.0.0.1 that takes one request, records its first line and answers
// "proxied" itself.
#pragma once

#include <memory>
#include <string>

namespace corvale::test {

class RecordingProxy {
public:
    RecordingProxy();
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    int port() const;
    // The request line, once the request has been answered.
    std::string FirstLine();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace corvale::test
