// A fault in a resource script, told with the file and line where it lies.
#pragma once

#include <stdexcept>
#include <string>

namespace corvale::rc {

class CompileError : public std::runtime_error {
public:
    CompileError(std::string file, int line, const std::string& message)
        : std::runtime_error(file + "(" + std::to_string(line) + "): error: " + message),
          file_(std::move(file)), line_(line) {}
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

}  // namespace corvale::rc
