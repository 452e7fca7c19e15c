# The general allocator of the optimised programs: mimalloc (scripts/setup installs Debian's
# libmimalloc-dev) for the game program, the server and the benches. Most of what a request
# costs the client beyond the wire is malloc and free of small blocks, where mimalloc is several
# times cheaper than glibc. Its shared library is linked first and kept even though no code calls
# it, so its malloc/free and operator new/delete take over the whole process (the system
# allocator's symbols come later in the lookup order). Without the package the programs keep the
# system allocator. Never in sanitizer or fuzz builds (the sanitizers replace malloc themselves),
# nor in Debug builds. BM_MIMALLOC=OFF turns it off.
option(BM_MIMALLOC "Link mimalloc as the allocator of the programs and benches" ON)
set(BM_MIMALLOC_IN_USE FALSE)
if(BM_MIMALLOC AND NOT BM_SANITIZE AND NOT BM_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_package(mimalloc 2.0 CONFIG QUIET)
  if(TARGET mimalloc)
    # Global, since the programs it goes into are defined in other folders.
    set_target_properties(mimalloc PROPERTIES IMPORTED_GLOBAL TRUE)
    set(BM_MIMALLOC_IN_USE TRUE)
    message(STATUS "Allocator: mimalloc ${mimalloc_VERSION}")
  else()
    message(STATUS "Allocator: the system's (mimalloc not found; scripts/setup installs it)")
  endif()
endif()

# bm_use_allocator(TARGETS...) — links the chosen allocator into each program.
function(bm_use_allocator)
  if(NOT BM_MIMALLOC_IN_USE)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    if(TARGET ${target})
      target_link_options(${target} BEFORE PRIVATE
        LINKER:--push-state,--no-as-needed $<TARGET_FILE:mimalloc> LINKER:--pop-state)
      target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:mimalloc,INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${target} PRIVATE BM_MIMALLOC=1)
    endif()
  endforeach()
endfunction()
