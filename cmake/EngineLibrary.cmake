# megastomp_engine_library(<name> [USES <engine library>...] [WRAPS <third party>...])
#
# Builds src/platform/<name>/ as the static library megastomp_<name>. The library sees its own
# headers, those of the engine libraries it USES (and of what they use), and the headers of the
# third-party libraries it WRAPS; nothing else. Its folder is linked into an include root of its
# own, so including an engine folder it does not use fails to compile. A library may use only
# libraries declared before it, which keeps the graph free of cycles.
set(MEGASTOMP_ENGINE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/engine_include)

function(megastomp_require_declared library verb property where)
  get_property(declared GLOBAL PROPERTY ${property})
  foreach(item ${ARGN})
    if(NOT item IN_LIST declared)
      message(FATAL_ERROR "engine library ${library} ${verb} ${item}, which is not ${where}")
    endif()
  endforeach()
endfunction()

function(megastomp_engine_library name)
  cmake_parse_arguments(ARG "" "" "USES;WRAPS" ${ARGN})
  megastomp_require_declared(${name} uses MEGASTOMP_ENGINE_LIBRARIES "declared before it" ${ARG_USES})
  megastomp_require_declared(${name} wraps MEGASTOMP_THIRD_PARTY "declared in cmake/ThirdParty.cmake" ${ARG_WRAPS})

  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  set(target megastomp_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  set(root ${MEGASTOMP_ENGINE_INCLUDE_ROOT}/${name})
  file(MAKE_DIRECTORY ${root}/platform)
  file(CREATE_LINK ${folder} ${root}/platform/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  list(TRANSFORM ARG_USES PREPEND megastomp_ OUTPUT_VARIABLE uses)
  list(TRANSFORM ARG_WRAPS PREPEND thirdparty_ OUTPUT_VARIABLE wraps)
  target_link_libraries(${target} PUBLIC ${uses} PRIVATE ${wraps})
  target_compile_options(${target} PRIVATE ${MEGASTOMP_WARNINGS})

  # A header without a source file of its own is compiled once alone, with what this library
  # sees, so it is held to the same rule as the rest.
  file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.hpp)
  set(checks)
  foreach(header ${headers})
    get_filename_component(stem ${header} NAME_WE)
    if(NOT EXISTS ${folder}/${stem}.cpp)
      set(check ${CMAKE_CURRENT_BINARY_DIR}/header_checks/${name}/${stem}.cpp)
      file(CONFIGURE OUTPUT ${check} CONTENT "#include \"platform/${name}/${stem}.hpp\"\n")
      list(APPEND checks ${check})
    endif()
  endforeach()
  if(checks)
    add_library(${target}_header_checks OBJECT ${checks})
    target_link_libraries(${target}_header_checks PRIVATE ${target} ${wraps})
    target_compile_options(${target}_header_checks PRIVATE ${MEGASTOMP_WARNINGS})
  endif()

  set_property(GLOBAL APPEND PROPERTY MEGASTOMP_ENGINE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY MEGASTOMP_ENGINE_${name}_USES ${ARG_USES})
  set_property(GLOBAL PROPERTY MEGASTOMP_ENGINE_${name}_WRAPS ${ARG_WRAPS})
endfunction()

# Writes every engine library with what it uses and wraps, and every third-party library with
# its header patterns, as JSON: tools/architecture.py checks includes and draws the diagram
# from it.
function(megastomp_write_engine_manifest path)
  set(json "{\n  \"libraries\": [")
  get_property(libraries GLOBAL PROPERTY MEGASTOMP_ENGINE_LIBRARIES)
  set(separator "")
  foreach(name ${libraries})
    get_property(uses GLOBAL PROPERTY MEGASTOMP_ENGINE_${name}_USES)
    get_property(wraps GLOBAL PROPERTY MEGASTOMP_ENGINE_${name}_WRAPS)
    megastomp_json_list(uses_json ${uses})
    megastomp_json_list(wraps_json ${wraps})
    string(APPEND json "${separator}\n    {\"name\": \"${name}\", \"uses\": ${uses_json}, \"wraps\": ${wraps_json}}")
    set(separator ",")
  endforeach()
  string(APPEND json "\n  ],\n  \"thirdParty\": [")
  get_property(packages GLOBAL PROPERTY MEGASTOMP_THIRD_PARTY)
  set(separator "")
  foreach(name ${packages})
    get_property(headers GLOBAL PROPERTY MEGASTOMP_THIRD_PARTY_${name}_HEADERS)
    megastomp_json_list(headers_json ${headers})
    string(APPEND json "${separator}\n    {\"name\": \"${name}\", \"headers\": ${headers_json}}")
    set(separator ",")
  endforeach()
  string(APPEND json "\n  ]\n}\n")
  file(CONFIGURE OUTPUT ${path} CONTENT "${json}" @ONLY)
endfunction()

function(megastomp_json_list out)
  set(items ${ARGN})
  list(TRANSFORM items PREPEND "\"")
  list(TRANSFORM items APPEND "\"")
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()
