/*
 * Turns text into CSV cells and JSON strings, written to an Output or returned as a string. For
 * CSV, a first scan decides whether quotes are needed, and a second pass doubles the quotes
 * inside. For JSON, both forms share one escaping loop, which hands its pieces to a callable that
 * writes or appends them. No state is kept between calls.
 */
#include "csv/csv_writer.h"

#include "text/utf8.h"

namespace tarnwick {
namespace {

// The characters of `text` as a JSON string holds them, without its quotes.
template <typename Sink>
void json_escape(std::string_view text, Sink&& sink) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      const char escaped[2] = {'\\', static_cast<char>(c)};
      sink(std::string_view(escaped, 2));
      ++i;
    } else if (c < 0x20) {
      const char escaped[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0xF]};
      sink(std::string_view(escaped, 6));
      ++i;
    } else {
      const std::size_t length = utf8_length(text.substr(i));
      // No valid sequence starts here: one byte is replaced and the scan resumes at the next, so
      // ED A0 80 gives three U+FFFD.
      if (length == 0) {
        sink("\xEF\xBF\xBD");
        ++i;
      } else {
        sink(text.substr(i, length));
        i += length;
      }
    }
  }
}

// The cell's text with each quote doubled, without the enclosing quotes.
void write_doubling_quotes(Output& out, std::string_view text) {
  // Each turn writes through the next quote and adds another: a"b goes out as a", then ", then b.
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    out.write(text.substr(0, quote + 1));
    out.put('"');
    text.remove_prefix(quote + 1);
  }
  out.write(text);
}

}  // namespace

bool csv_cell_needs_quotes(std::string_view cell, char delimiter) {
  for (const char c : cell) {
    if (c == delimiter || c == '"' || c == '\n' || c == '\r') return true;
  }
  return false;
}

void write_csv_cell(Output& out, std::string_view cell, char delimiter) {
  if (!csv_cell_needs_quotes(cell, delimiter)) {
    out.write(cell);
    return;
  }
  out.put('"');
  write_doubling_quotes(out, cell);
  out.put('"');
}

void write_csv_cell(Output& out, std::span<const std::string_view> pieces, char delimiter) {
  // One piece that needs quotes puts the whole cell in them, so this is settled before the first
  // byte goes out.
  bool quotes = false;
  for (const std::string_view piece : pieces)
    quotes = quotes || csv_cell_needs_quotes(piece, delimiter);
  if (quotes) out.put('"');
  for (const std::string_view piece : pieces) {
    if (quotes) {
      write_doubling_quotes(out, piece);
    } else {
      out.write(piece);
    }
  }
  if (quotes) out.put('"');
}

std::string csv_cell(std::string_view cell, char delimiter) {
  if (!csv_cell_needs_quotes(cell, delimiter)) return std::string(cell);
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void write_json_string(Output& out, std::string_view text) {
  write_json_string(out, std::span<const std::string_view>(&text, 1));
}

void write_json_string(Output& out, std::span<const std::string_view> pieces) {
  out.put('"');
  // Pieces are escaped separately, so a sequence split between two would be replaced, not joined.
  for (const std::string_view text : pieces) {
    json_escape(text, [&out](std::string_view piece) { out.write(piece); });
  }
  out.put('"');
}

std::string json_string(std::string_view text) {
  std::string result = "\"";
  json_escape(text, [&result](std::string_view piece) { result.append(piece); });
  return result + "\"";
}

}  // namespace tarnwick
