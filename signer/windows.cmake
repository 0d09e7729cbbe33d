# The signing library on Windows: the same eight entry points, signing
# through the system's CryptoAPI (no OpenSSL is built for mingw). Exported
# by name only, from a .def file, as VODoriredevoVAZ_e64.dll.
add_library(VODoriredevoVAZ_e64 SHARED
  win32/credential_win32.cpp win32/exports_win32.cpp wide_text.cpp
  win32/VODoriredevoVAZ_e64.def)
target_include_directories(VODoriredevoVAZ_e64 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR})
target_compile_definitions(VODoriredevoVAZ_e64 PRIVATE Q6_SIGNER_VERSION="${PROJECT_VERSION}")
target_link_libraries(VODoriredevoVAZ_e64 PRIVATE q6platform q6signertexts crypt32 advapi32)
set_target_properties(VODoriredevoVAZ_e64 PROPERTIES PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
