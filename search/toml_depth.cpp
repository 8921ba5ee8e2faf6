#include "search/toml_depth.h"

#include <vector>

namespace kiven3 {

namespace {

class DepthScanner {
 public:
  DepthScanner(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

  std::optional<std::uint32_t> Run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
        if (stack_.empty()) StartStatement();
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (c == '"' || c == '\'') {
        SkipString(c);
        key_started_ = true;
      } else if (c == '[' && stack_.empty() && in_key_ && !key_started_) {
        if (!Header()) return line_;
      } else if (in_key_) {
        ++at_;
        if (c == '.') {
          ++dots_;
        } else if (c == '=') {
          in_key_ = false;
          (stack_.empty() ? top_key_ : stack_.back().key) = dots_ + 1;
          if (Depth() > limit_) return line_;
        } else if (c == '}' && !stack_.empty() && stack_.back().kind == '{') {
          stack_.pop_back();  // an empty inline table
          in_key_ = false;
        } else if (c != ' ' && c != '\t' && c != '\r') {
          key_started_ = true;
        }
      } else {
        ++at_;
        if (c == '[' || c == '{') {
          stack_.push_back({c, 0});
          if (Depth() > limit_) return line_;
          if (c == '{') StartKey();
        } else if ((c == ']' || c == '}') && !stack_.empty()) {
          stack_.pop_back();
        } else if (c == ',' && !stack_.empty() && stack_.back().kind == '{') {
          stack_.back().key = 0;
          StartKey();
        }
      }
    }
    return std::nullopt;
  }

 private:
  struct Level {
    char kind;        // '[' or '{'
    std::size_t key;  // in an inline table: the parts of the key being given a value
  };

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

  // "[a.b]" or "[[a.b]]": the table it names is as deep as its parts, one
  // more for an array of tables. False when that is too deep.
  bool Header() {
    ++at_;
    std::size_t depth = 1;
    if (at_ < text_.size() && text_[at_] == '[') {
      ++depth;
      ++at_;
    }
    while (at_ < text_.size() && text_[at_] != ']' && text_[at_] != '\n') {
      if (text_[at_] == '"' || text_[at_] == '\'') {
        SkipString(text_[at_]);
        continue;
      }
      if (text_[at_] == '.') ++depth;
      ++at_;
    }
    header_ = depth;
    key_started_ = true;  // the rest of the line holds no key
    return depth <= limit_;
  }

  // Past a string starting at `at_`: basic or literal, on one line or on
  // several. A string left open on its line ends there.
  void SkipString(char quote) {
    const std::string_view triple = quote == '"' ? R"(""")" : "'''";
    const bool multiline = text_.substr(at_, 3) == triple;
    at_ += multiline ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\\' && quote == '"') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
          if (!multiline) {
            ++at_;  // the line ends the string, as it ends the parse
            return;
          }
          ++line_;
        }
        at_ += 2;
        continue;
      }
      if (c == '\n') {
        if (!multiline) return;
        ++line_;
      }
      if (c == quote && (!multiline || text_.substr(at_, 3) == triple)) {
        at_ += multiline ? 3 : 1;
        return;
      }
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t limit_;
  std::size_t at_ = 0;
  std::uint32_t line_ = 1;
  std::size_t header_ = 0;   // the parts of the last table header
  std::size_t top_key_ = 0;  // the parts of the key of the statement's value
  std::vector<Level> stack_;
  bool in_key_ = true;
  bool key_started_ = false;
  std::size_t dots_ = 0;
};

}  // namespace

std::optional<std::uint32_t> LineNestedDeeperThan(std::string_view text, std::size_t limit) {
  return DepthScanner(text, limit).Run();
}

}  // namespace kiven3
