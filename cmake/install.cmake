# cmake --install lays out under the prefix:
#   <libdir>/q6/          the component (libq6x64.so) and its signing
#                         library, with err_code.txt and q6.ini.example: the
#                         component's own folder, where it reads q6.ini and
#                         err_code.txt and writes its logs (docs/settings.md)
#   <includedir>/         q6.h and q6/ (the error kinds and the C++ layer)
#   <bindir>/q6sim        the sandbox server, with its demo settings and the
#                         certificate maker in <datadir>/q6/sandbox/
#   <docdir>/             the documentation and the examples
#   <libdir>/cmake/q6/    the CMake package: find_package(q6) gives q6::q6x64
#                         (the component) and q6::cpp (the C++ layer)
#   <libdir>/pkgconfig/q6.pc
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(Q6_INSTALL_COMPONENT_DIR ${CMAKE_INSTALL_LIBDIR}/q6)
install(TARGETS q6x64 VODoriredevoVAZ_e64 LIBRARY DESTINATION ${Q6_INSTALL_COMPONENT_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/q6.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/q6 DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The error texts the component reads at start-up, in code page 950.
set(q6_err_code ${PROJECT_BINARY_DIR}/err_code.txt)
add_custom_command(OUTPUT ${q6_err_code}
  COMMAND iconv -f UTF-8 -t CP950 ${PROJECT_SOURCE_DIR}/examples/demo/err_code.utf8.txt -o ${q6_err_code}
  DEPENDS ${PROJECT_SOURCE_DIR}/examples/demo/err_code.utf8.txt
  COMMENT "Converting err_code.txt to code page 950")
add_custom_target(q6_err_code ALL DEPENDS ${q6_err_code})
install(FILES ${q6_err_code} DESTINATION ${Q6_INSTALL_COMPONENT_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/q6.ini DESTINATION ${Q6_INSTALL_COMPONENT_DIR}
  RENAME q6.ini.example)

install(TARGETS q6sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/sim/demo/q6sim.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/q6/sandbox)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/signer/make_certs.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/q6/sandbox)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/quickstart.cpp ${PROJECT_SOURCE_DIR}/examples/quickstart.c
  ${PROJECT_SOURCE_DIR}/examples/stock.cpp ${PROJECT_SOURCE_DIR}/examples/futures_spread.cpp
  ${PROJECT_SOURCE_DIR}/examples/options_combination.cpp ${PROJECT_SOURCE_DIR}/examples/report_listener.cpp
  ${PROJECT_SOURCE_DIR}/examples/queries.cpp ${PROJECT_SOURCE_DIR}/examples/installed/CMakeLists.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The package files find the prefix from where they lie, so that an
# installed tree may be moved.
set(q6_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/q6)
file(RELATIVE_PATH Q6_CMAKE_TO_PREFIX /prefix/${q6_cmake_dir} /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/q6Config.cmake.in ${PROJECT_BINARY_DIR}/q6Config.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/q6ConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/q6Config.cmake ${PROJECT_BINARY_DIR}/q6ConfigVersion.cmake
  DESTINATION ${q6_cmake_dir})
file(RELATIVE_PATH Q6_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/q6.pc.in ${PROJECT_BINARY_DIR}/q6.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/q6.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
