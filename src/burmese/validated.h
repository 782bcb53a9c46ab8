#pragma once
// The conversions for callers that have already checked their text is well-formed UTF-8 (the
// display helper, which must repair rather than throw), so it is not checked twice more.
#include <string>
#include <string_view>

namespace burmese::detail {

std::string Uni2ZGValidated(std::string_view text);
std::string ConvertUnicodeToTextValidated(std::string_view text);

}  // namespace burmese::detail
