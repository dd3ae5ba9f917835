# ve_add_module(Name [DEPENDS mod...] [LIBS lib...] [DIR dir])
#   A module is a folder with Public/ and Private/; other modules see Public/
#   only. Every header that carries reflection markup goes through the header
#   tool, which writes <Header>.generated.h and <Header>.gen.cpp into the build
#   tree, where they are included by bare name.
#
# ve_add_test(Name DIR dir DEPENDS mod...)
#   A GoogleTest program from every .cpp in dir; its headers are reflected too.

set(VE_HEADER_TOOL ${CMAKE_SOURCE_DIR}/engine/HeaderTool/header_tool.py)
file(GLOB VE_HEADER_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/HeaderTool/*.py)

# Headers that need the header tool: anything with a reflection macro at the
# start of a line.
function(_ve_reflected_headers out)
  set(result)
  foreach(h IN LISTS ARGN)
    file(STRINGS ${h} hits REGEX "^[ \t]*(UCLASS|USTRUCT|UENUM|UINTERFACE|GENERATED_BODY|GENERATED_UCLASS_BODY|GENERATED_USTRUCT_BODY|DECLARE_DYNAMIC_)")
    if(hits)
      list(APPEND result ${h})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_ve_run_header_tool target module api headers)
  set(gen_dir ${CMAKE_CURRENT_BINARY_DIR}/Generated/${target})
  file(MAKE_DIRECTORY ${gen_dir})
  set(outputs)
  foreach(h IN LISTS headers)
    get_filename_component(base ${h} NAME_WE)
    list(APPEND outputs ${gen_dir}/${base}.generated.h ${gen_dir}/${base}.gen.cpp)
  endforeach()
  if(outputs)
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND ${Python3_EXECUTABLE} ${VE_HEADER_TOOL} --module ${module} --api ${api} --out ${gen_dir} ${headers}
      DEPENDS ${headers} ${VE_HEADER_TOOL_SOURCES}
      COMMENT "Reflecting ${target}"
      VERBATIM)
    list(FILTER outputs INCLUDE REGEX "\\.gen\\.cpp$")
    target_sources(${target} PRIVATE ${outputs})
  endif()
  target_include_directories(${target} PUBLIC ${gen_dir})
endfunction()

function(ve_add_module name)
  cmake_parse_arguments(M "" "DIR" "DEPENDS;LIBS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  file(GLOB_RECURSE pub_h CONFIGURE_DEPENDS ${M_DIR}/Public/*.h)
  file(GLOB_RECURSE priv_h CONFIGURE_DEPENDS ${M_DIR}/Private/*.h)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${M_DIR}/Private/*.cpp)
  add_library(${name} SHARED ${srcs} ${pub_h} ${priv_h})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PUBLIC ${upper}_API= PRIVATE UE_MODULE_NAME="${name}")
  # Public headers are included by their path below Public/ ("core/VellmoraFarmSubsystem.h"),
  # including from inside the module; Private/ is the module's own.
  target_include_directories(${name} PUBLIC ${M_DIR}/Public PRIVATE ${M_DIR}/Private)
  target_link_libraries(${name} PUBLIC ${M_DEPENDS} ${M_LIBS})
  _ve_reflected_headers(refl ${pub_h} ${priv_h})
  _ve_run_header_tool(${name} ${name} ${upper}_API "${refl}")
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib
    VE_MODULE_DIR ${M_DIR})
endfunction()

function(ve_add_test name)
  cmake_parse_arguments(T "" "DIR" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE t_h CONFIGURE_DEPENDS ${T_DIR}/*.h)
  file(GLOB_RECURSE t_src CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  add_executable(${name} ${t_src} ${t_h})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_API= UE_MODULE_NAME="${name}"
    VE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${T_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  _ve_reflected_headers(refl ${t_h})
  _ve_run_header_tool(${name} ${name} ${upper}_API "${refl}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  # The header tool's own tests run with the reflection tests.
  if(name STREQUAL "CoreUObjectTests")
    add_test(NAME HeaderToolTests
      COMMAND ${Python3_EXECUTABLE} -m unittest -v test_header_tool
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/engine/HeaderTool)
  endif()
endfunction()
