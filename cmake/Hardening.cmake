# Debian's hardening flags (dpkg-buildflags with hardening=+all) for the
# program as it ships: stack protector, fortified libc calls, a read-only
# relocation table bound at start, a position-independent executable.
# The sanitizer and fuzz builds bring their own instrumentation and stay
# without them.
if(NOT QLM_SANITIZE AND NOT QLM_FUZZ)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # _FORTIFY_SOURCE needs the optimiser; without it the compiler only warns.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
