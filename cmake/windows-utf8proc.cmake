# utf8proc for the Windows build.  Debian has no mingw build of it, so the
# very source that this machine's libutf8proc was made from (Debian's
# source package, unpacked by scripts/utf8proc-source) is compiled with
# the cross compiler: the same code and the same tables give the Windows
# programs the same answers as the Linux ones.
set(SUITE_UTF8PROC_SOURCE "" CACHE PATH "utf8proc's source folder (scripts/utf8proc-source)")
if(NOT EXISTS ${SUITE_UTF8PROC_SOURCE}/utf8proc.c)
  message(FATAL_ERROR "utf8proc's source is needed: -DSUITE_UTF8PROC_SOURCE=$(scripts/utf8proc-source DIR)")
endif()
add_library(utf8proc_static STATIC ${SUITE_UTF8PROC_SOURCE}/utf8proc.c)
target_include_directories(utf8proc_static SYSTEM PUBLIC ${SUITE_UTF8PROC_SOURCE})
# Linked in, not imported from a DLL.
target_compile_definitions(utf8proc_static PUBLIC UTF8PROC_STATIC)
# Its own code, compiled as its makers do.
target_compile_options(utf8proc_static PRIVATE -w)
