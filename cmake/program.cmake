# The program qorv-server: the web service around the engine, with the built
# user interface compiled in.

set(QORV_UI_DIST "${CMAKE_SOURCE_DIR}/ui/dist" CACHE PATH
    "Folder of built interface files compiled into qorv-server; a missing folder gives none")

# Turns a folder of interface files into the index and scrambled pool. It
# runs during the build, so a cross build takes one built for the build
# machine (tools/build-windows.sh passes that of the native build).
if(CMAKE_CROSSCOMPILING)
  set(QORV_HOST_WEBRES_PACK "" CACHE FILEPATH "qorv_webres_pack built for the build machine")
  add_executable(qorv_webres_pack IMPORTED)
  set_target_properties(qorv_webres_pack PROPERTIES IMPORTED_LOCATION "${QORV_HOST_WEBRES_PACK}")
else()
  add_executable(qorv_webres_pack ${CMAKE_SOURCE_DIR}/tools/webres_pack.cpp)
  target_include_directories(qorv_webres_pack PRIVATE ${CMAKE_SOURCE_DIR}/src)
endif()

# qorv_web_res_data(<target> <folder> <output.cpp>)
# A target that packs <folder> into <output.cpp> on every build; the file is
# rewritten only when the folder's contents change.
function(qorv_web_res_data target folder output)
  add_custom_target(${target}
    COMMAND qorv_webres_pack ${folder} ${output}
    BYPRODUCTS ${output}
    COMMENT "Packing interface files from ${folder}"
    VERBATIM)
endfunction()

# The lookup of compiled-in files; the index and pool come from a generated
# source linked beside it.
add_library(qorv_web_res STATIC ${CMAKE_SOURCE_DIR}/src/web_res.cpp)
target_include_directories(qorv_web_res PUBLIC ${CMAKE_SOURCE_DIR}/src)

# Everything of the program but its entry point, shared with the tests.
add_library(qorv_service STATIC
  ${CMAKE_SOURCE_DIR}/src/shici_standalone_api.cpp
  ${CMAKE_SOURCE_DIR}/src/shici_standalone_http.cpp
  ${CMAKE_SOURCE_DIR}/src/shici_standalone_json.cpp
  ${CMAKE_SOURCE_DIR}/src/shici_standalone_loop.cpp)
target_link_libraries(qorv_service PUBLIC ci_engine qorv_web_res)

# qorv_program(<name> <folder> <data.cpp>): the program with the files of
# <folder> compiled in through the generated <data.cpp>.
function(qorv_program name folder data)
  qorv_web_res_data(${name}_web_res ${folder} ${data})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/src/shici_standalone.cpp ${data})
  add_dependencies(${name} ${name}_web_res)
  target_link_libraries(${name} PRIVATE qorv_service)
endfunction()

qorv_program(qorv-server ${QORV_UI_DIST} ${CMAKE_BINARY_DIR}/web_res_data.cpp)
set_target_properties(qorv-server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
