// The interface screen check on arbitrary text (the part of screen loading
// that runs without graphics): it never throws, and what it keeps passes the
// check again unchanged and without a complaint, so the widget builder only
// sees nodes of known types with numbers inside their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ScreenDocument.h"
#include "fuzz/support/QuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& quiet = fuzzsupport::QuietLog();

  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  const auto checked = engine::content::ScreenDocument::Check(doc);
  if (!checked) return 0;
  quiet.Clear();
  const auto again = engine::content::ScreenDocument::Check(*checked);
  if (!again || *again != *checked || quiet.CountAtLeast(engine::LogLevel::Warning) != 0) std::abort();
  return 0;
}
