#include "console/template_output.h"
namespace domuscan {
std::string formatUsing(std::string_view, const std::vector<UsingItem>&) { return {}; }
}  // namespace domuscan
