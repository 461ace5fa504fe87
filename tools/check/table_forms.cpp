#include "table_forms.hpp"

#include <cstring>

#include "harness/number_format.hpp"
#include "harness/result_streams.hpp"
#include "tools/state_text.hpp"

namespace {

class Writer final : public RowSink {
 public:
  explicit Writer(TableForm form) : form_(form) {}
  bool take(long, double t, const State& y) override {
    char line[max_file_row_text + max_hex_state_text];
    if (form_ == TableForm::file) {
      text.append(line, format_file_row(t, y, line));
    } else if (form_ == TableForm::states) {
      text.append(line, format_hex_state(t, y, line));
    } else {
      for (double value : {t, y[0], y[1]}) {
        char number[max_number_text];
        const std::size_t length = format_general(value, number);
        text.append(number, length);
        if (length < ResultStreams::width) text.append(ResultStreams::width - length, ' ');
      }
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
    writer.text = std::string(banner) + "\n\n";
    for (const char* label : {"t", "y0", "y1"}) {
      writer.text += label;
      writer.text.append(ResultStreams::width - std::strlen(label), ' ');
    }
    writer.text += '\n';
  }
  walk(writer);
  return writer.text;
}
