# Texts the system shows are written once, readable, in UTF-8 `texts.def`
# files and turned into code-page-950 byte strings at build time by
# tools/cp950gen, so the binary carries Big5 bytes whatever compiler builds
# it (no compiler needs a code-page-950 execution charset).
#
# q6_texts(<target> HEADER <include-relative path> NAMESPACE <ns> DEFS <files...>)
# makes an INTERFACE target whose users can #include the generated header.
function(q6_texts target)
  cmake_parse_arguments(T "" "HEADER;NAMESPACE" "DEFS" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_gen)
  set(out ${out_dir}/${T_HEADER})
  add_custom_command(
    OUTPUT ${out}
    COMMAND cp950gen ${T_NAMESPACE} ${out} ${T_DEFS}
    DEPENDS cp950gen ${T_DEFS}
    COMMENT "Converting texts to code page 950: ${T_HEADER}"
    VERBATIM)
  add_custom_target(${target}_gen DEPENDS ${out})
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_gen)
  target_include_directories(${target} INTERFACE ${out_dir})
endfunction()
