# Precompiled headers. The Qt Core and standard headers every file includes (and GoogleTest in
# the tests) are parsed once per build by a small target of their own and reused by every library
# and test program (REUSE_FROM), so a build holds two precompiled headers rather than one per
# target (with GCC each is 130 to 190 MB). Measured with GCC, they save about 15 % of a file's
# compile time without debug information (the CI's build), 7 % of a test file's with it, and next
# to nothing for a library's file with it, where loading the larger header costs what it saves.
#
# A compiler accepts a precompiled header only under the options and macros it was made with:
# each set is made with the options every user shares (Qt Core's macros and -fPIC, and
# GoogleTest's for the tests); a user may define more macros (Qt Widgets' ones) as long as the
# headers of the set never look at them.
#
# ccache caches the precompiled header itself, so a second build, in this folder or another
# one, restores the same file and hits on every file that uses it. It must then be told not to
# fear the macros and dates a precompiled header hides (sloppiness, set by the launcher in the
# main CMakeLists.txt), GCC must keep the header's inclusion in its preprocessed output
# (-fpch-preprocess) and clang must leave its time stamp out of the file (-fno-pch-timestamp).
option(MELIX_PCH "Precompiled headers for the Qt, standard and GoogleTest headers" ON)

set(MELIX_PCH_QT
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QSet> <QString>
  <QStringList> <QVariant>
  <algorithm> <functional> <map> <memory> <optional> <utility> <vector>)

# Makes the target NAME whose only work is the precompiled header of HEADERS, built with the
# options LIBS give their users.
function(melix_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The target of a precompiled header compiles nothing of its own.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

# Gives TARGET the precompiled header made by the target PCH.
function(melix_use_pch target pch)
  if(NOT MELIX_PCH)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

if(MELIX_PCH)
  melix_pch_target(melix_pch HEADERS ${MELIX_PCH_QT} LIBS Qt6::Core)
endif()
