// Each file of benchmarks registers its own; main runs them in this order,
// so that the large files are made once each.
#pragma once

namespace qlm::bench {

void register_search_benchmarks();
void register_paging_benchmarks();
void register_console_benchmarks();

}  // namespace qlm::bench
