# The paths a test or benchmark program reads at run time (fixtures, the structures' folders, the
# programs it starts) are compiled into one generated source of that program, not given to its
# files as macros: a macro holding the checkout's path makes every object of the program depend on
# where the checkout lies, so that ccache shares none of them between clones and work trees (its
# base folder rewrites paths in arguments, never inside a macro's value). The program reads them
# through CheminConstruit() (tests/CheminsConstruits.h).

set(MELIX_CHEMINS_MODELE ${CMAKE_CURRENT_LIST_DIR}/CheminsConstruits.cpp.in)

# melix_chemins(TARGET NAME PATH [NAME PATH ...]): TARGET's CheminConstruit("NAME") gives PATH
# (generator expressions such as $<TARGET_FILE:...> are allowed). May be called more than once.
function(melix_chemins target)
  get_target_property(genere ${target} MELIX_CHEMINS_GENERE)
  if(NOT genere)
    set(configure ${CMAKE_CURRENT_BINARY_DIR}/${target}_chemins.cpp.in)
    set(CHEMINS "$<JOIN:$<GENEX_EVAL:$<TARGET_PROPERTY:${target},MELIX_CHEMINS>>,\n>")
    configure_file(${MELIX_CHEMINS_MODELE} ${configure} @ONLY)
    file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_chemins.cpp INPUT ${configure})
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_chemins.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    set_target_properties(${target} PROPERTIES MELIX_CHEMINS_GENERE ON)
  endif()
  set(paires ${ARGN})
  list(LENGTH paires n)
  math(EXPR impair "${n} % 2")
  if(n EQUAL 0 OR impair)
    message(FATAL_ERROR "melix_chemins(${target}) : des paires NOM CHEMIN sont attendues")
  endif()
  while(paires)
    list(POP_FRONT paires nom chemin)
    set_property(TARGET ${target} APPEND PROPERTY MELIX_CHEMINS "        {\"${nom}\", \"${chemin}\"},")
  endwhile()
endfunction()
