#include "cli/line_stream.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "cli/exit_status.h"
#include "text/utf8.h"

namespace kiven3::cli {

void Report(Streams& io, std::string_view message) {
  std::string line = "kiven3-url: ";
  line.append(message).append("\n");
  io.err.WriteAll(line);
}

std::string TooLongMessage() {
  return "longer than " + std::to_string(kMaxLineSize >> 20) + " MiB";
}

namespace {

// One line of line mode: checked whole first, so a bad line gives no
// output at all, then done in pieces of at most kPieceSize bytes.
std::optional<std::string> DoLine(const LineWork& work, std::string_view line,
                                  std::u16string& utf16, Output& output) {
  constexpr std::size_t kPieceSize = 1 << 16;
  if (line.size() > kPieceSize || work.frame) {
    if (auto error = text::ReadUtf8(line, nullptr)) return "invalid UTF-8 " + *error;
  }
  std::string after;
  if (work.frame) {
    std::string before;
    if (auto error = work.frame(line, before, after)) return error;
    output.Write(before);
  }
  bool first = true;
  do {
    std::size_t end = std::min(line.size(), kPieceSize);
    if (end < line.size()) {
      while ((static_cast<std::uint8_t>(line[end]) & 0xC0) == 0x80) --end;  // a whole character
      if (work.keeps_escapes) {
        // An escape ends at most two characters (eight bytes) after its "%".
        const std::size_t percent = line.substr(end - 8, 8).find('%');
        if (percent != std::string_view::npos) end = end - 8 + percent;
      }
    }
    if (auto error = text::Utf8ToUtf16(line.substr(0, end), utf16))
      return "invalid UTF-8 " + *error;
    const std::string piece = work.piece(utf16, first);
    output.Write(piece);
    first = first && piece.empty();
    line.remove_prefix(end);
  } while (!line.empty() && !output.failed());
  output.Write(after);
  output.Write("\n");
  return std::nullopt;
}

}  // namespace

int ForEachInputLine(Streams& io, const LineWork& work) {
  Output output(io.out, io.err);
  bool bad_line = false;
  std::size_t line_number = 0;
  // The start of a line whose end has not come yet: at most the limit and a
  // CR, which may turn out to belong to the line end.
  std::string pending;
  constexpr std::size_t kMaxPending = kMaxLineSize + 1;
  constexpr std::size_t kGrowToLimitAfter = 1 << 20;
  // The line has been answered already (too long, or memory ran out); the
  // rest of it is read and dropped.
  bool skipping = false;
  std::u16string text;
  const auto bad = [&](std::string_view why) {
    Report(io, "line " + std::to_string(line_number) + ": " + std::string(why));
    bad_line = true;
    output.Line("");
  };
  const auto do_line = [&](std::string_view line) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineSize) return bad(TooLongMessage() + "; skipped");
    try {
      if (auto error = DoLine(work, line, text, output)) bad(*error);
    } catch (const std::exception& error) {
      // Not done (memory ran out, say): reported and skipped like an
      // invalid line, and the next lines still come.
      bad(std::string("cannot be processed (") +
          (dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "out of memory"
                                                                  : error.what()) +
          "); skipped");
    }
  };
  // A line too long to hold is answered at once, not when (or if) it ends.
  const auto give_up_line = [&](std::string_view why) {
    ++line_number;
    bad(why);
    skipping = true;
    std::string().swap(pending);
  };
  const auto hold = [&](std::string_view part) {
    if (skipping) return;
    const std::size_t size = pending.size() + part.size();
    if (size > kMaxPending) return give_up_line(TooLongMessage() + "; skipped");
    try {
      // Doubled up to 1 MiB, then room for the longest line at once: its
      // pages are taken only as the line fills them, whereas the large
      // copies doubling leaves behind stay with the allocator, and the next
      // long line would come on top of them.
      if (size > pending.capacity()) {
        pending.reserve(size > kGrowToLimitAfter ? kMaxPending
                                                 : std::max(size, 2 * pending.capacity()));
      }
      pending.append(part);
    } catch (const std::bad_alloc&) {
      give_up_line("too long to hold in memory; skipped");
    }
  };

  std::vector<char> chunk(1 << 16);
  for (;;) {
    // Answer what has come before waiting for more.
    if (!output.Flush()) return kExitIo;
    const std::ptrdiff_t got = io.in.ReadSome(chunk.data(), chunk.size());
    if (got < 0) {
      Report(io, "cannot read standard input: " + io.in.Error());
      output.Flush();
      return kExitIo;
    }
    if (got == 0) break;
    std::string_view data(chunk.data(), static_cast<std::size_t>(got));
    while (!data.empty() && !output.failed()) {
      const std::size_t end = data.find('\n');
      if (end == std::string_view::npos) {
        hold(data);
        break;
      }
      if (!skipping && pending.empty()) {
        do_line(data.substr(0, end));
      } else {
        hold(data.substr(0, end));
        if (!skipping) do_line(pending);
      }
      skipping = false;
      // A long line's room is given back rather than kept for the next.
      if (pending.capacity() > chunk.size()) {
        std::string().swap(pending);
      } else {
        pending.clear();
      }
      data.remove_prefix(end + 1);
    }
    if (output.failed()) return kExitIo;
  }
  if (!pending.empty() && !skipping) do_line(pending);
  if (!output.Flush()) return kExitIo;
  return bad_line ? kExitBadInput : kExitOk;
}

}  // namespace kiven3::cli
