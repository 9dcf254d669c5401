#pragma once
// The converter's failures are results: the reason a step could not be done, or none.
#include <optional>
#include <string>

namespace slidepic {

using Refusal = std::optional<std::string>;

}  // namespace slidepic
