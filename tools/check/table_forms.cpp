/*
 * Gathers the rows a walk hands to the sink into one string in the chosen form; the console form
 * first puts in its banner and header.
 */
#include "table_forms.hpp"

#include "harness/row_format.hpp"
#include "tools/state_text.hpp"

namespace {

class Writer final : public RowSink {
 public:
  explicit Writer(TableForm form) : form_(form) {}
  bool take(long, double t, const State& y) override {
    // Each call writes just one form here, so the sum of both limits is ample for either.
    char line[max_file_row_text + max_hex_state_text];
    if (form_ == TableForm::file) {
      text.append(line, format_file_row(t, y, line));
    } else if (form_ == TableForm::states) {
      text.append(line, format_hex_state(t, y, line));
    } else {
      put_console_row(line, t, y);
      text.append(line, row_width);
      text += '\n';
    }
    return true;
  }
  std::string text;

 private:
  TableForm form_;
};

}  // namespace

std::string table_text(TableForm form, const std::function<void(RowSink&)>& walk, const char* banner) {
  Writer writer(form);
  if (form == TableForm::console) {
    // An empty banner still leaves two newlines before the header; other forms ignore the banner.
    writer.text = std::string(banner) + "\n\n";
    char header[row_width];
    put_header_row(header);
    writer.text.append(header, row_width);
    writer.text += '\n';
  }
  walk(writer);
  return writer.text;
}
