# Compiler settings shared by every target of the project (through the zt_options interface target).

add_library(zt_options INTERFACE)
target_compile_options(zt_options INTERFACE
  -Wall -Wextra -Wshadow=local -Wno-unused-parameter
  # The profile's integers wrap on overflow; -fwrapv makes that defined behaviour for C++ too.
  -fwrapv
  # Objects are built in zeroed heap blocks with placement new; keep the zeroing stores alive.
  $<$<CXX_COMPILER_ID:GNU>:-fno-lifetime-dse>
  -fno-strict-aliasing)

if(ZT_SANITIZE)
  set(ZT_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(zt_options INTERFACE ${ZT_SANITIZE_FLAGS})
  target_link_options(zt_options INTERFACE ${ZT_SANITIZE_FLAGS})
  target_compile_definitions(zt_options INTERFACE ZT_SANITIZE=1)
endif()

# Environment of every test: headless SDL, and the address sanitizer's fake stacks off, because
# the collector finds its stack roots by scanning the real machine stack.
set(ZT_TEST_ENV
  SDL_VIDEODRIVER=dummy
  SDL_AUDIODRIVER=dummy
  ASAN_OPTIONS=detect_stack_use_after_return=0:detect_leaks=0
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)
