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
  std::string pending;        // the start of a line whose end has not come yet
  bool pending_lost = false;  // it did not fit in memory; the rest is skipped
  std::u16string text;
  const auto do_line = [&](std::string_view line) {
    ++line_number;
    if (pending_lost) {
      Report(io, "line " + std::to_string(line_number) + ": too long to hold in memory; skipped");
      bad_line = true;
      output.Line("");
      return;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      if (auto error = DoLine(work, line, text, output)) {
        Report(io, "line " + std::to_string(line_number) + ": " + *error);
        bad_line = true;
        output.Line("");
      }
    } catch (const std::exception& error) {
      // Not done (memory ran out, say): reported and skipped like an
      // invalid line, and the next lines still come.
      Report(io, "line " + std::to_string(line_number) + ": cannot be processed (" +
                     (dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? "out of memory"
                                                                             : error.what()) +
                     "); skipped");
      bad_line = true;
      output.Line("");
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
      const std::string_view part = data.substr(0, end);
      if (end != std::string_view::npos && pending.empty() && !pending_lost) {
        do_line(part);
      } else if (!pending_lost) {
        try {
          pending.append(part);
        } catch (const std::bad_alloc&) {
          pending = std::string();
          pending_lost = true;
        }
        if (end != std::string_view::npos) do_line(pending);
      } else if (end != std::string_view::npos) {
        do_line({});
      }
      if (end == std::string_view::npos) break;
      pending.clear();
      pending_lost = false;
      data.remove_prefix(end + 1);
    }
    if (output.failed()) return kExitIo;
  }
  if (!pending.empty() || pending_lost) do_line(pending);
  if (!output.Flush()) return kExitIo;
  return bad_line ? kExitBadInput : kExitOk;
}

}  // namespace kiven3::cli
