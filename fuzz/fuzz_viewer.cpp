// libFuzzer entry: every input is a key script and a document for the viewer.
#include <cstdio>
#include <cstdlib>

#include "viewer_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string failure = qlm::run_viewer_script(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!failure.empty()) {
    std::fprintf(stderr, "viewer check failed: %s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
