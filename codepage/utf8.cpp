// The one UTF-8 decoder and encoder.
#include "codepage/utf8.h"

namespace domuscan {

Utf8Character decodeUtf8(std::string_view bytes) {
  using Status = Utf8Character::Status;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Status::Complete, lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The first continuation byte's range: narrower where a wider one would allow an overlong
  // form, a surrogate or a character above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Status::Invalid, 0, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Status::Incomplete, 0, 0};
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return {Status::Invalid, 0, i};
    value = (value << 6) | (c & 0x3F);
  }
  return {Status::Complete, value, length};
}

}  // namespace domuscan
