/*
 * Turns resource script text into tokens, obeying a C-like preprocessor. ReadFile and ReadText
 * hand text to Process, which splits it into logical lines (comments blanked, backslash
 * continuations joined), keeps a stack of frames for #if nesting, follows #include recursively and
 * records object-like #define bodies in macros_. The tokens of active lines pass through Emit,
 * which replaces macro names with their bodies recursively. A condition has defined resolved and
 * its macros expanded, then a small recursive-descent evaluator computes it. macros_ is never
 * cleared, so one Preprocessor carries definitions from one read into the next.
 */
#include "tools/rc/rc_tokens.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/rc/rc_error.h"

namespace corvale::rc {
namespace {

// Deeper #include chains or macro expansions raise a CompileError, which also stops macros that
// refer to each other from recursing forever.
constexpr int kMaxIncludeDepth = 32;
constexpr int kMaxMacroDepth = 32;

// Casting to unsigned char keeps bytes above 127 from reaching the ctype functions as negative
// values.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Encodes one code point as 1 to 4 UTF-8 bytes; for example 0xE9, being below 0x800, becomes 0xC3
// 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Comments become spaces (newlines kept, so that lines still count) and lines ending
// in a backslash are joined with the next (their newline moves after the joined line).
std::vector<std::pair<int, std::string>> LogicalLines(const std::string& text, const std::string& file) {
    std::string clean;
    clean.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            clean += c;
            // A backslash copies the next character as well, so an escaped quote does not end the
            // string; a backslash before a newline is left alone so that line joining still sees
            // it.
            if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
                clean += text[++i];
            } else if (c == '"') {
                inString = false;
            } else if (c == '\n') {
                inString = false;  // an unclosed string ends with its line; the tokenizer reports it
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            clean += c;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The newline is kept so that line numbers hold; at the end of the text nothing is
            // added.
            if (i < text.size()) clean += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            std::size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) {
                int line = 1;
                for (std::size_t k = 0; k < i; ++k) line += text[k] == '\n';
                throw CompileError(file, line, "comment not closed");
            }
            // The comment becomes one space, keeping the tokens on either side apart, followed by
            // each newline it spanned; end + 1 is the closing '/', which the loop's ++i steps
            // past.
            clean += ' ';
            for (std::size_t k = i; k < end; ++k)
                if (text[k] == '\n') clean += '\n';
            i = end + 1;
        } else if (c != '\r') {
            clean += c;
        }
    }
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(clean);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        int first = number;
        while (!line.empty() && line.back() == '\\') {
            line.pop_back();
            std::string next;
            // A backslash on the last line is simply dropped.
            if (!std::getline(in, next)) break;
            ++number;
            line += next;
        }
        lines.emplace_back(first, line);
    }
    return lines;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// An unopened stream gives empty text here, so callers check beforehand that the file opens or
// exists.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// Compared case-insensitively, so FOO.H counts; Process reads such files for their directives
// only.
bool EndsWithHeaderExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".hpp" || ext == ".hh";
}

// The evaluator of #if expressions: C's integer rules on 64 bits.
class ConditionEvaluator {
public:
    ConditionEvaluator(const std::vector<Token>& tokens, const std::string& file, int line)
        : tokens_(tokens), file_(file), line_(line) {}
    // Tokens left over after a full expression, as in '1 2', make it unreadable.
    long long Evaluate() {
        long long v = Or();
        if (pos_ != tokens_.size()) Fail();
        return v;
    }

private:
    [[noreturn]] void Fail() { throw CompileError(file_, line_, "cannot read the #if expression"); }
    // Consumes the next token only if it is punctuation with exactly this text.
    bool Accept(const char* punct) {
        if (pos_ < tokens_.size() && tokens_[pos_].kind == TokenKind::Punct && tokens_[pos_].text == punct) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Levels from loosest to tightest are ||, &&, comparisons, | and & together, + and -, then
    // unary; since | and & share a level and group left to right, 1 | 2 & 0 reads as (1 | 2) & 0,
    // which is 0.
    long long Or() {
        long long v = And();
        while (Accept("||")) v = (And() != 0) || v;
        return v;
    }
    long long And() {
        long long v = Compare();
        while (Accept("&&")) v = (Compare() != 0) && v;
        return v;
    }
    long long Compare() {
        long long v = BitOr();
        for (;;) {
            // Comparisons chain left to right, each giving 0 or 1: 3 > 2 > 1 is 1 > 1, which is 0.
            if (Accept("==")) v = v == BitOr();
            else if (Accept("!=")) v = v != BitOr();
            else if (Accept("<=")) v = v <= BitOr();
            else if (Accept(">=")) v = v >= BitOr();
            else if (Accept("<")) v = v < BitOr();
            else if (Accept(">")) v = v > BitOr();
            else return v;
        }
    }
    long long BitOr() {
        long long v = Sum();
        for (;;) {
            if (Accept("|")) v |= Sum();
            else if (Accept("&")) v &= Sum();
            else return v;
        }
    }
    // Operands are held in 64 bits, so 0xFFFFFFFF + 1 gives 0x100000000 instead of wrapping at 32
    // bits.
    long long Sum() {
        long long v = Unary();
        for (;;) {
            if (Accept("+")) v += Unary();
            else if (Accept("-")) v -= Unary();
            else return v;
        }
    }
    long long Unary() {
        // Unary operators nest through recursion: !!5 gives 1, and -~0 gives 1.
        if (Accept("!")) return !Unary();
        if (Accept("-")) return -Unary();
        if (Accept("~")) return ~Unary();
        // Parentheses restart at the loosest level and need a matching close.
        if (Accept("(")) {
            long long v = Or();
            if (!Accept(")")) Fail();
            return v;
        }
        if (pos_ >= tokens_.size()) Fail();
        const Token& t = tokens_[pos_++];
        // Numbers arrive as unsigned 32-bit values, so 0xFFFFFFFF is 4294967295 here, never
        // negative.
        if (t.kind == TokenKind::Number) return t.value;
        if (t.kind == TokenKind::Identifier) return 0;  // an unknown name counts as 0, as in C
        // Strings and stray punctuation, such as a lone ')', end the parse.
        Fail();
    }

    // References to the caller's tokens and file name: the evaluator must not outlive them.
    const std::vector<Token>& tokens_;
    std::size_t pos_ = 0;
    const std::string& file_;
    int line_;
};

}  // namespace

// Scans the text once; firstLine numbers its first line and each newline in the text adds one, so
// every token of a logical line carries that line's first number.
std::vector<Token> Tokenize(const std::string& text, const std::string& file, int firstLine) {
    std::vector<Token> out;
    int line = firstLine;
    std::size_t i = 0;
    auto make = [&](TokenKind kind) {
        Token t;
        t.kind = kind;
        t.file = file;
        t.line = line;
        return t;
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Checked before identifiers, so L"x" is one wide string and not the identifier L followed
        // by a string.
        bool wide = (c == 'L' || c == 'l') && i + 1 < text.size() && text[i + 1] == '"';
        if (c == '"' || wide) {
            Token t = make(TokenKind::String);
            t.wide = wide;
            i += wide ? 2 : 1;
            for (;;) {
                // A string may not cross a newline or run to the end of the text.
                if (i >= text.size() || text[i] == '\n') throw CompileError(file, line, "string not closed");
                char d = text[i++];
                if (d == '"') {
                    if (i < text.size() && text[i] == '"') {  // "" stands for one quote
                        t.text += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                if (d != '\\') {
                    t.text += d;
                    continue;
                }
                // A backslash as the very last character leaves the string open.
                if (i >= text.size()) throw CompileError(file, line, "string not closed");
                char e = text[i++];
                switch (e) {
                case 'n': t.text += '\n'; break;
                case 't': t.text += '\t'; break;
                case 'r': t.text += '\r'; break;
                case 'a': t.text += '\a'; break;
                case 'b': t.text += '\b'; break;
                case '\\': t.text += '\\'; break;
                case '"': t.text += '"'; break;
                // Takes up to four hex digits, so the value is at most 0xFFFF: \x41 adds 'A',
                // \x263A adds the bytes E2 98 BA, and in \x12345 the 5 stays a plain character.
                case 'x': case 'X': {
                    std::uint32_t v = 0;
                    int digits = 0;
                    while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) && digits < 4) {
                        v = v * 16 + static_cast<std::uint32_t>(std::stoi(std::string(1, text[i]), nullptr, 16));
                        ++i;
                        ++digits;
                    }
                    if (digits == 0) throw CompileError(file, line, "\\x without hexadecimal digits");
                    AppendUtf8(t.text, v);
                    break;
                }
                default:
                    // One to three octal digits, up to 0777 (511): \101 adds 'A', and \0 adds a
                    // NUL byte.
                    if (e >= '0' && e <= '7') {
                        std::uint32_t v = static_cast<std::uint32_t>(e - '0');
                        for (int k = 0; k < 2 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++k)
                            v = v * 8 + static_cast<std::uint32_t>(text[i++] - '0');
                        AppendUtf8(t.text, v);
                    } else {
                        t.text += '\\';
                        t.text += e;
                    }
                }
            }
            out.push_back(std::move(t));
            continue;
        }
        // A leading zero does not mean octal, so 010 is ten; the check inside each loop stops v at
        // 0xFFFFFFFF, so 4294967296 fails as too large.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            Token t = make(TokenKind::Number);
            std::size_t start = i;
            std::uint64_t v = 0;
            if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                i += 2;
                // 0x with no digit after it is rejected.
                if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])))
                    throw CompileError(file, line, "bad number");
                while (i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i]))) {
                    char h = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i++])));
                    v = v * 16 + static_cast<std::uint64_t>(h <= '9' ? h - '0' : h - 'a' + 10);
                    if (v > 0xFFFFFFFFull) throw CompileError(file, line, "number too large");
                }
            } else {
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                    v = v * 10 + static_cast<std::uint64_t>(text[i++] - '0');
                    if (v > 0xFFFFFFFFull) throw CompileError(file, line, "number too large");
                }
            }
            // Any run of L and U suffixes is accepted, in any order; only L is recorded.
            while (i < text.size() && (text[i] == 'L' || text[i] == 'l' || text[i] == 'U' || text[i] == 'u')) {
                if (text[i] == 'L' || text[i] == 'l') t.longNumber = true;
                ++i;
            }
            // Digits running straight into a letter or underscore are rejected, and the message
            // shows the text through the first such character, for example '12a'.
            if (i < text.size() && IsIdentChar(text[i]))
                throw CompileError(file, line, "bad number '" + text.substr(start, i - start + 1) + "'");
            t.value = static_cast<std::uint32_t>(v);
            // The spelling keeps its suffixes, as in 10L.
            t.text = text.substr(start, i - start);
            out.push_back(std::move(t));
            continue;
        }
        if (IsIdentStart(c)) {
            Token t = make(TokenKind::Identifier);
            std::size_t start = i;
            while (i < text.size() && IsIdentChar(text[i])) ++i;
            t.text = text.substr(start, i - start);
            out.push_back(std::move(t));
            continue;
        }
        // Two-character operators are tried first, so || is not read as two | tokens.
        static const char* const kTwoChar[] = {"||", "&&", "==", "!=", "<=", ">="};
        Token t = make(TokenKind::Punct);
        bool two = false;
        for (const char* p : kTwoChar) {
            if (i + 1 < text.size() && text[i] == p[0] && text[i + 1] == p[1]) {
                t.text = p;
                i += 2;
                two = true;
                break;
            }
        }
        if (!two) {
            // Any character outside this set, such as ';' or '.', is an error.
            if (std::string(",|&+-~()!{}*/<>=#").find(c) == std::string::npos)
                throw CompileError(file, line, std::string("unexpected character '") + c + "'");
            t.text = std::string(1, c);
            ++i;
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::string Preprocessor::Locate(const std::string& name, const std::string& fromFile) const {
    namespace fs = std::filesystem;
    // Backslashes become slashes, so names written with either separator are found.
    std::string normal = name;
    for (char& c : normal)
        if (c == '\\') c = '/';
    std::vector<fs::path> candidates;
    if (fs::path(normal).is_absolute()) candidates.emplace_back(normal);
    else {
        // A fromFile with no folder gives an empty parent, so the name is then tried relative to
        // the working directory.
        candidates.push_back(fs::path(fromFile).parent_path() / normal);
        for (const std::string& dir : options_.includeDirs) candidates.push_back(fs::path(dir) / normal);
    }
    for (const fs::path& p : candidates) {
        // With the error_code form, a file-system failure counts as not found instead of throwing;
        // the first regular file in candidate order wins.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::vector<Token> Preprocessor::ReadFile(const std::string& path) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) throw CompileError(path, 0, "cannot open the file");
    std::vector<Token> out;
    // A script whose own name ends in a header extension is read for its directives only and
    // yields no tokens.
    Process(ReadWholeFile(path), path, EndsWithHeaderExtension(path), out, 0);
    return out;
}

std::vector<Token> Preprocessor::ReadText(const std::string& text, const std::string& fileName) {
    std::vector<Token> out;
    Process(text, fileName, false, out, 0);
    return out;
}

// Body tokens are copied and restamped with the use's file and line, so errors point at the use,
// then fed back through Emit so that names inside bodies expand too. With #define A B and #define
// B A, depth climbs to 32 and A is reported. An empty body removes every use of its name.
void Preprocessor::Emit(const Token& token, std::vector<Token>& out, int depth) {
    if (token.kind == TokenKind::Identifier) {
        auto it = macros_.find(token.text);
        if (it != macros_.end()) {
            if (depth >= kMaxMacroDepth) throw CompileError(token.file, token.line, "macro '" + token.text + "' refers to itself");
            for (Token t : it->second.body) {
                t.file = token.file;
                t.line = token.line;
                Emit(t, out, depth + 1);
            }
            return;
        }
    }
    out.push_back(token);
}

bool Preprocessor::EvaluateCondition(const std::string& expression, const std::string& file, int line) {
    std::vector<Token> raw = Tokenize(expression, file, line);
    std::vector<Token> expanded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // defined is resolved before expansion, so its name is looked up itself and not replaced
        // by its body; both defined X and defined(X) become a number token of 1 or 0.
        if (raw[i].kind == TokenKind::Identifier && raw[i].text == "defined") {
            bool paren = i + 1 < raw.size() && raw[i + 1].text == "(";
            std::size_t nameAt = i + (paren ? 2 : 1);
            if (nameAt >= raw.size() || raw[nameAt].kind != TokenKind::Identifier)
                throw CompileError(file, line, "defined needs a name");
            // Copying the defined token keeps its file and line on the new number.
            Token value = raw[i];
            value.kind = TokenKind::Number;
            value.value = macros_.count(raw[nameAt].text) ? 1 : 0;
            expanded.push_back(value);
            i = nameAt;
            if (paren) {
                if (i + 1 >= raw.size() || raw[i + 1].text != ")") throw CompileError(file, line, "defined( not closed");
                ++i;
            }
            continue;
        }
        // Other tokens are expanded; a name left over counts as 0 in the evaluator.
        Emit(raw[i], expanded, 0);
    }
    return ConditionEvaluator(expanded, file, line).Evaluate() != 0;
}

void Preprocessor::Process(const std::string& text, const std::string& fileName, bool headerOnly,
                           std::vector<Token>& out, int depth) {
    // The top file is depth 0, so up to 32 levels of nested #include are followed.
    if (depth > kMaxIncludeDepth) throw CompileError(fileName, 1, "#include nested too deeply");
    // One frame per open #if: whether its block is being read, whether any branch
    // was taken, and whether the enclosing block is read at all.
    struct Frame {
        bool active;
        bool taken;
        bool parentActive;
        // Where the #if stood, for the error raised when the file ends with it still open.
        int line;
    };
    std::vector<Frame> frames;
    // With no open #if, every line is read.
    auto active = [&] { return frames.empty() || frames.back().active; };
    for (const auto& [line, content] : LogicalLines(text, fileName)) {
        std::string trimmed = Trim(content);
        // A directive needs # as the first non-blank character; spaces after the # are allowed, as
        // in '#  define X'.
        if (!trimmed.empty() && trimmed[0] == '#') {
            std::string rest = Trim(trimmed.substr(1));
            std::size_t nameEnd = 0;
            while (nameEnd < rest.size() && IsIdentChar(rest[nameEnd])) ++nameEnd;
            std::string directive = rest.substr(0, nameEnd);
            std::string argument = Trim(rest.substr(nameEnd));
            if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
                // Inside a skipped block a nested #if still pushes a frame so that its #endif
                // pairs up, but its condition is never evaluated, and parentActive false keeps all
                // of its branches off.
                bool parent = active();
                bool value = false;
                if (parent) {
                    if (directive == "if") value = EvaluateCondition(argument, fileName, line);
                    else {
                        // Only the first token is used as the name; anything after it is ignored.
                        std::vector<Token> name = Tokenize(argument, fileName, line);
                        if (name.empty() || name[0].kind != TokenKind::Identifier)
                            throw CompileError(fileName, line, "#" + directive + " needs a name");
                        value = macros_.count(name[0].text) != 0;
                        if (directive == "ifndef") value = !value;
                    }
                }
                frames.push_back(Frame{parent && value, value, parent, line});
            } else if (directive == "elif") {
                if (frames.empty()) throw CompileError(fileName, line, "#elif without #if");
                Frame& f = frames.back();
                // Once a branch was taken, && stops before EvaluateCondition, so later #elif
                // conditions are not evaluated.
                bool value = f.parentActive && !f.taken && EvaluateCondition(argument, fileName, line);
                f.active = value;
                f.taken = f.taken || value;
            } else if (directive == "else") {
                if (frames.empty()) throw CompileError(fileName, line, "#else without #if");
                Frame& f = frames.back();
                // #else turns on only when no earlier branch did, and setting taken keeps any
                // later #elif off.
                f.active = f.parentActive && !f.taken;
                f.taken = true;
            } else if (directive == "endif") {
                if (frames.empty()) throw CompileError(fileName, line, "#endif without #if");
                frames.pop_back();
            } else if (!active()) {
                continue;
            } else if (directive == "include") {
                std::string name;
                bool system = false;
                // Quoted and angle-bracket names are searched the same way; the form matters only
                // when nothing is found.
                if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
                    name = argument.substr(1, argument.size() - 2);
                } else if (argument.size() >= 2 && argument.front() == '<' && argument.back() == '>') {
                    name = argument.substr(1, argument.size() - 2);
                    system = true;
                } else {
                    throw CompileError(fileName, line, "#include needs a file name");
                }
                std::string path = Locate(name, fileName);
                if (path.empty()) {
                    // The system's own headers are built in: their names are known
                    // without reading them.
                    if (system) continue;
                    throw CompileError(fileName, line, "cannot find the included file \"" + name + "\"");
                }
                // The included text shares this output and macro table. Its #if frames are local
                // to that call, so an #if must end in the file that opened it. headerOnly passes
                // down, so anything included from a header yields no tokens.
                Process(ReadWholeFile(path), path, headerOnly || EndsWithHeaderExtension(path), out, depth + 1);
            } else if (directive == "define") {
                // The name runs to the first non-identifier character, so '#define X (1)', with a
                // space, is an object-like macro whose body is (1).
                std::size_t end = 0;
                while (end < argument.size() && IsIdentChar(argument[end])) ++end;
                std::string name = argument.substr(0, end);
                if (name.empty() || !IsIdentStart(name[0])) throw CompileError(fileName, line, "#define needs a name");
                if (end < argument.size() && argument[end] == '(') continue;  // function-like macros are not used in scripts
                // A redefinition replaces the body; the body is tokenized now but expanded only at
                // each use, so the macros it names are looked up at that time.
                macros_[name] = Macro{Tokenize(argument.substr(end), fileName, line)};
            } else if (directive == "undef") {
                // Undefining an unknown name does nothing.
                macros_.erase(Trim(argument));
            } else if (directive == "error") {
                throw CompileError(fileName, line, "#error " + argument);
            } else if (directive == "pragma" || directive == "line" || directive.empty()) {
                continue;
            } else {
                throw CompileError(fileName, line, "unknown directive #" + directive);
            }
            continue;
        }
        // Ordinary lines in skipped blocks or in header-only files produce no tokens.
        if (!active() || headerOnly) continue;
        for (const Token& t : Tokenize(content, fileName, line)) Emit(t, out, 0);
    }
    // Only the innermost open #if is reported.
    if (!frames.empty()) throw CompileError(fileName, frames.back().line, "#if without #endif");
}

}  // namespace corvale::rc
