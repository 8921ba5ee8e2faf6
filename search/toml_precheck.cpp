#include "search/toml_precheck.h"

#include <optional>
#include <vector>

#include "text/hex.h"
#include "text/utf8.h"

namespace kiven3 {

namespace {

class TomlScanner {
 public:
  TomlScanner(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {
    out_.reserve(text.size());
  }

  std::variant<std::string, TomlRefusal> Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        Copy();
        if (stack_.empty()) StartStatement();
      } else if (c == '#') {
        if (auto refusal = Comment()) return *refusal;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        return NotAscii();
      } else if (c == '"' || c == '\'') {
        if (auto refusal = String(c)) return *refusal;
        key_started_ = true;
      } else if (c == '[' && stack_.empty() && in_key_ && !key_started_) {
        if (auto refusal = Header()) return *refusal;
      } else if (in_key_) {
        Copy();
        if (c == '.') {
          ++dots_;
        } else if (c == '=') {
          in_key_ = false;
          (stack_.empty() ? top_key_ : stack_.back().key) = dots_ + 1;
          if (Depth() > limit_) return TooDeep();
        } else if (c == '}' && !stack_.empty() && stack_.back().kind == '{') {
          stack_.pop_back();  // an empty inline table
          in_key_ = false;
        } else if (c != ' ' && c != '\t' && c != '\r') {
          key_started_ = true;
        }
      } else {
        Copy();
        if (c == '[' || c == '{') {
          stack_.push_back({c, 0});
          if (Depth() > limit_) return TooDeep();
          if (c == '{') StartKey();
        } else if ((c == ']' || c == '}') && !stack_.empty()) {
          stack_.pop_back();
        } else if (c == ',' && !stack_.empty() && stack_.back().kind == '{') {
          stack_.back().key = 0;
          StartKey();
        }
      }
    }
    return std::move(out_);
  }

 private:
  struct Level {
    char kind;        // '[' or '{'
    std::size_t key;  // in an inline table: the parts of the key being given a value
  };

  void Copy() { out_ += text_[at_++]; }

  std::size_t Depth() const {
    std::size_t depth = header_ + top_key_;
    for (const Level& level : stack_) depth += 1 + level.key;
    return depth;
  }

  void StartKey() {
    in_key_ = true;
    key_started_ = false;
    dots_ = 0;
  }
  void StartStatement() {
    top_key_ = 0;
    StartKey();
  }

  // The code point at `at_`, moving past it; nothing for bytes that are not
  // UTF-8.
  std::optional<char32_t> NextCharacter() {
    char32_t c = 0;
    const std::size_t length = text::Utf8SequenceAt(text_.substr(at_), c);
    if (length == 0) return std::nullopt;
    at_ += length;
    return c;
  }

  void AppendEscape(char32_t c) {
    const int digits = c > 0xFFFF ? 8 : 4;
    out_ += '\\';
    out_ += digits == 8 ? 'U' : 'u';
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
      out_ += text::kHexDigits[(c >> shift) & 0xF];
    }
  }

  // To the end of the line; what is not ASCII becomes "?".
  std::optional<TomlRefusal> Comment() {
    while (at_ < text_.size() && text_[at_] != '\n') {
      if (static_cast<unsigned char>(text_[at_]) < 0x80) {
        Copy();
      } else if (!NextCharacter()) {
        return NotUtf8();
      } else {
        out_ += '?';
      }
    }
    return std::nullopt;
  }

  // "[a.b]" or "[[a.b]]": the table it names is as deep as its parts, one
  // more for an array of tables.
  std::optional<TomlRefusal> Header() {
    Copy();
    std::size_t depth = 1;
    if (at_ < text_.size() && text_[at_] == '[') {
      ++depth;
      Copy();
    }
    while (at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n') {
      const char c = text_[at_];
      if (static_cast<unsigned char>(c) >= 0x80) return NotAscii();
      if (c == '"' || c == '\'') {
        if (auto refusal = String(c)) return refusal;
        continue;
      }
      if (c == '.') ++depth;
      Copy();
    }
    header_ = depth;
    key_started_ = true;  // the rest of the line holds no key
    if (depth > limit_) return TooDeep();
    return std::nullopt;
  }

  // A string at `at_`, basic or literal, on one line or on several, written
  // as a basic string of ASCII. A string left open on its line ends there
  // (as the parse does).
  std::optional<TomlRefusal> String(char quote) {
    const bool literal = quote == '\'';
    const std::string_view triple = literal ? "'''" : R"(""")";
    const bool multiline = text_.substr(at_, 3) == triple;
    at_ += multiline ? 3 : 1;
    out_ += multiline ? R"(""")" : "\"";
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == quote && (!multiline || text_.substr(at_, 3) == triple)) {
        // Up to two more quotes right before the closing three belong to
        // the string.
        std::size_t run = 1;
        while (multiline && at_ + run < text_.size() && text_[at_ + run] == quote && run < 5) ++run;
        for (std::size_t extra = multiline ? 3 : 1; extra < run; ++extra) {
          out_ += literal ? "'" : "\\\"";
        }
        at_ += run;
        out_ += multiline ? R"(""")" : "\"";
        return std::nullopt;
      }
      if (c == '\n') {
        ++line_;
        if (!multiline) return std::nullopt;
        Copy();
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        const std::optional<char32_t> character = NextCharacter();
        if (!character) return NotUtf8();
        AppendEscape(*character);
      } else if (literal && (c == '\\' || c == '"')) {
        out_ += '\\';
        Copy();
      } else if (!literal && c == '\\' && at_ + 1 < text_.size() &&
                 static_cast<unsigned char>(text_[at_ + 1]) < 0x80 && text_[at_ + 1] != '\n') {
        // An escape: the character after the backslash is not the string's end.
        Copy();
        Copy();
      } else {
        Copy();
      }
    }
    return std::nullopt;
  }

  TomlRefusal NotAscii() const {
    return {line_, "a character other than ASCII outside a string or comment"};
  }
  TomlRefusal NotUtf8() const { return {line_, "bytes that are not UTF-8"}; }
  TomlRefusal TooDeep() const {
    return {line_, "nested more than " + std::to_string(limit_) + " levels deep"};
  }

  std::string_view text_;
  std::size_t limit_;
  std::size_t at_ = 0;
  std::string out_;
  std::uint32_t line_ = 1;
  std::size_t header_ = 0;   // the parts of the last table header
  std::size_t top_key_ = 0;  // the parts of the key of the statement's value
  std::vector<Level> stack_;
  bool in_key_ = true;
  bool key_started_ = false;
  std::size_t dots_ = 0;
};

}  // namespace

std::variant<std::string, TomlRefusal> AsciiToml(std::string_view text, std::size_t depth_limit) {
  // toml++ passes over a byte order mark at the start.
  const std::string_view mark = "\xEF\xBB\xBF";
  if (text.starts_with(mark)) text.remove_prefix(mark.size());
  return TomlScanner(text, depth_limit).Run();
}

}  // namespace kiven3
