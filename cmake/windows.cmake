# Rules of the 64-bit Windows build (cross-built with mingw-w64, see
# mingw-w64-x86_64.cmake; the tests run under wine).
#
# The texts are converted by a cp950gen built for the build machine: pass
# -DQ6_HOST_CP950GEN=<path> (./run does).
if(CMAKE_CROSSCOMPILING AND NOT Q6_HOST_CP950GEN)
  message(FATAL_ERROR "cross build: set Q6_HOST_CP950GEN to a cp950gen built for this machine")
endif()

# Windows 7 and later: GetTickCount64, SRW locks.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
# The printf checks of mingw's headers know the C runtime's formats.
add_compile_options(-Wno-format)

# GoogleTest from the Debian `googletest` sources, built for the target.
macro(q6_windows_gtest)
  set(Q6_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${Q6_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${t})
      add_library(GTest::${t} ALIAS ${t})
    endif()
  endforeach()
endmacro()

# Windows-only rules for the targets defined under src/ and signer/.
function(q6_windows_targets)
  # The DLLs customers get carry no symbol tables or debug data (the static
  # C++ runtime brings its own); the export tables stay.
  foreach(dll q6x64 VODoriredevoVAZ_e64)
    target_link_options(${dll} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  endforeach()
  target_link_libraries(q6platform PUBLIC ws2_32 oleaut32 version)
  # Customers load q6x64.dll by that name: no "lib" in front. Its exports are
  # exactly the ones named, with fixed ordinals, in q6x64.def, and it carries
  # the project's version in its version resource.
  set(src ${PROJECT_SOURCE_DIR}/src)
  configure_file(${src}/q6x64.rc.in ${PROJECT_BINARY_DIR}/q6x64.rc @ONLY)
  target_sources(q6x64 PRIVATE ${src}/q6x64.def ${PROJECT_BINARY_DIR}/q6x64.rc
    ${src}/platform/win32/entry/dll_main.cpp)
  set_target_properties(q6x64 PROPERTIES PREFIX "" LINK_DEPENDS ${src}/q6x64.def)
  # The import library customers link with (MSVC reads it as well), made from
  # the .def file alone: bin/q6x64.lib.
  find_program(Q6_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
  set(import_library ${PROJECT_BINARY_DIR}/bin/q6x64.lib)
  add_custom_command(OUTPUT ${import_library}
    COMMAND ${Q6_DLLTOOL} -d ${src}/q6x64.def -D q6x64.dll -m i386:x86-64 -l ${import_library}
    DEPENDS ${src}/q6x64.def
    COMMENT "Import library q6x64.lib from q6x64.def")
  add_custom_target(q6x64_import_library ALL DEPENDS ${import_library})
endfunction()
