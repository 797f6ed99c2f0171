// formatUsing: a template's text and number fields filled with items.
#include "console/template_output.h"

#include <optional>
#include <string>

#include "console/fatal_stop.h"

namespace domuscan {

namespace {

enum class FieldKind { Text, Number };

struct Field {
  std::size_t start = 0;
  std::size_t width = 0;
  FieldKind kind = FieldKind::Text;
};

// The first field at or after `from`, if any: a backslash, blanks, a backslash, or a run of "#".
// A backslash without its closing partner is a literal.
std::optional<Field> nextField(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '#') {
      std::size_t end = i;
      while (end < text.size() && text[end] == '#') ++end;
      return Field{i, end - i, FieldKind::Number};
    }
    if (text[i] == '\\') {
      std::size_t end = i + 1;
      while (end < text.size() && text[end] == ' ') ++end;
      if (end < text.size() && text[end] == '\\') return Field{i, end + 1 - i, FieldKind::Text};
    }
  }
  return std::nullopt;
}

void placeText(std::string& out, const std::string& item, std::size_t width) {
  if (item.size() >= width) {
    out.append(item, 0, width);
  } else {
    out += item;
    out.append(width - item.size(), ' ');
  }
}

// Right-aligned with blanks before; "%" and the whole number when it needs more room.
void placeNumber(std::string& out, std::int16_t item, std::size_t width) {
  const std::string digits = std::to_string(item);
  if (digits.size() > width) {
    out += '%';
    out += digits;
  } else {
    out.append(width - digits.size(), ' ');
    out += digits;
  }
}

}  // namespace

std::string formatUsing(std::string_view templateText, const std::vector<UsingItem>& items) {
  std::string out;
  std::size_t position = 0;
  // A template without fields takes no items: it is written once as it stands.
  if (!nextField(templateText, 0)) return std::string(templateText);
  for (const UsingItem& item : items) {
    std::optional<Field> field = nextField(templateText, position);
    if (!field) {
      position = 0;
      field = nextField(templateText, 0);
    }
    out.append(templateText.substr(position, field->start - position));
    if (field->kind == FieldKind::Text) {
      const std::string* text = std::get_if<std::string>(&item);
      if (!text) fatalError("Type mismatch");
      placeText(out, *text, field->width);
    } else {
      const std::int16_t* number = std::get_if<std::int16_t>(&item);
      if (!number) fatalError("Type mismatch");
      placeNumber(out, *number, field->width);
    }
    position = field->start + field->width;
    // The literals after a field are written at once, up to the next field or the end.
    const std::optional<Field> following = nextField(templateText, position);
    const std::size_t literalsEnd = following ? following->start : templateText.size();
    out.append(templateText.substr(position, literalsEnd - position));
    position = literalsEnd;
  }
  return out;
}

}  // namespace domuscan
