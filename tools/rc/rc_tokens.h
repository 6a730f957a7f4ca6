// The resource script as tokens: comments removed, preprocessor directives obeyed
// (#include, #define, #undef, #if/#ifdef/#ifndef/#elif/#else/#endif) and macros
// replaced, each token keeping the file and line it came from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace corvale::rc {

enum class TokenKind { Identifier, Number, String, Punct, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;        // identifier, punctuation, or the string's decoded UTF-8 text
    std::uint32_t value = 0; // numbers
    bool longNumber = false; // a number written with an L suffix
    bool wide = false;       // a string written L"..."
    std::string file;
    int line = 0;
};

struct PreprocessOptions {
    std::vector<std::string> includeDirs;
};

class Preprocessor {
public:
    explicit Preprocessor(PreprocessOptions options) : options_(std::move(options)) {}
    // Reads a script (or the given text under the given name) into tokens.
    std::vector<Token> ReadFile(const std::string& path);
    std::vector<Token> ReadText(const std::string& text, const std::string& fileName);
    // Where a file named in the script is found: beside the script, then in the
    // include folders. Empty when nowhere.
    std::string Locate(const std::string& name, const std::string& fromFile) const;

private:
    struct Macro {
        std::vector<Token> body;
    };
    void Process(const std::string& text, const std::string& fileName, bool headerOnly, std::vector<Token>& out,
                 int depth);
    void Emit(const Token& token, std::vector<Token>& out, int depth);
    bool EvaluateCondition(const std::string& expression, const std::string& file, int line);

    PreprocessOptions options_;
    std::map<std::string, Macro> macros_;
};

// Splits one line (or text) into tokens without preprocessing.
std::vector<Token> Tokenize(const std::string& text, const std::string& file, int firstLine);

}  // namespace corvale::rc
