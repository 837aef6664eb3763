# vadov_windows_resources(<target> DESCRIPTION <text> [ICON <file.ico>] [UTF8_CODE_PAGE]):
# gives a Windows program its manifest, its version resource (product, version, company and a
# description in Spanish, as Explorer shows them) and, given one, its icon, in one .rc compiled
# by windres. UTF8_CODE_PAGE makes UTF-8 the program's ANSI code page (Windows 10 1903 and
# later), for the libraries it uses that open files by narrow paths.
function(vadov_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UTF8_CODE_PAGE" "DESCRIPTION;ICON" "")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(VADOV_RC_NAME ${target})
  set(VADOV_RC_DESCRIPTION ${arg_DESCRIPTION})
  set(VADOV_RC_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(VADOV_RC_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(VADOV_RC_CODE_PAGE "")
  if(arg_UTF8_CODE_PAGE)
    set(VADOV_RC_CODE_PAGE "\n      <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>")
  endif()
  set(VADOV_RC_MANIFEST ${dir}/${target}.exe.manifest)
  set(VADOV_RC_ICON "")
  if(arg_ICON)
    set(VADOV_RC_ICON "1 ICON \"${arg_ICON}\"\n")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${VADOV_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${dir}/${target}.rc @ONLY)
  set(depends ${VADOV_RC_MANIFEST} ${arg_ICON})
  set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
endfunction()
