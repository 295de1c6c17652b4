# Tests of the program: unit tests over its sources, and black-box tests that
# run the real program built with known interface files.

set(QORV_SERVER_FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/server)

# The program with a small folder of interface files, and with none.
qorv_program(qorv-server-testui ${QORV_SERVER_FIXTURES}/ui
             ${CMAKE_CURRENT_BINARY_DIR}/testui_web_res_data.cpp)
qorv_program(qorv-server-noui ${CMAKE_CURRENT_BINARY_DIR}/no-ui
             ${CMAKE_CURRENT_BINARY_DIR}/noui_web_res_data.cpp)

target_link_libraries(server_json_test PRIVATE qorv_service)
target_sources(server_http_test PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/noui_web_res_data.cpp)
add_dependencies(server_http_test qorv-server-noui_web_res)
target_link_libraries(server_http_test PRIVATE qorv_service)
# The API replies of the indexed engine and of its scanning copy, and the
# written replies against their trees.
foreach(test engine_scan_equivalence_test server_reply_test)
  target_sources(${test} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/noui_web_res_data.cpp)
  add_dependencies(${test} qorv-server-noui_web_res)
  target_link_libraries(${test} PRIVATE qorv_service)
endforeach()
target_link_libraries(server_webres_test PRIVATE qorv_web_res)

foreach(test server_blackbox_test server_api_test)
  add_dependencies(${test} qorv-server-testui qorv-server-noui)
  target_compile_definitions(${test} PRIVATE
    QORV_SERVER_TESTUI="$<TARGET_FILE:qorv-server-testui>"
    QORV_SERVER_NOUI="$<TARGET_FILE:qorv-server-noui>")
endforeach()

# The Windows programs under wine, compared with the Linux program.
add_dependencies(windows_programs_test qorv-server)
target_compile_definitions(windows_programs_test PRIVATE
  QORV_SERVER="$<TARGET_FILE:qorv-server>"
  QORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
