# The web interface under ui/: its npm packages are installed, it is type-checked
# and built by Vite into QORV_UI_DIST, and the program packs that folder.

option(QORV_BUILD_UI "Build the web interface (needs Node.js and npm) and compile it into qorv-server" ON)

if(QORV_BUILD_UI AND TARGET qorv-server_web_res)
  find_program(QORV_NODE node)
  find_program(QORV_NPM npm)
  if(NOT QORV_NODE OR NOT QORV_NPM)
    message(FATAL_ERROR "Building the web interface needs Node.js and npm: run tools/ensure-packages.sh, "
                        "or configure with -DQORV_BUILD_UI=OFF to build the program without it.")
  endif()
  # The interface's packages are held to versions that run on Debian 12's own Node.js 18.19.
  set(QORV_NODE_MINIMUM 18.19)
  execute_process(COMMAND ${QORV_NODE} --version OUTPUT_VARIABLE QORV_NODE_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "^v" "" QORV_NODE_VERSION "${QORV_NODE_VERSION}")
  if(QORV_NODE_VERSION VERSION_LESS QORV_NODE_MINIMUM)
    message(FATAL_ERROR "Building the web interface needs Node.js ${QORV_NODE_MINIMUM} or later; "
                        "${QORV_NODE} is ${QORV_NODE_VERSION}. "
                        "Install a newer Node.js, or configure with -DQORV_BUILD_UI=OFF.")
  endif()

  set(QORV_UI_SOURCE ${CMAKE_SOURCE_DIR}/ui)
  set(QORV_UI_STAMPS ${CMAKE_BINARY_DIR}/ui)
  file(MAKE_DIRECTORY ${QORV_UI_STAMPS})

  # npm ci runs again only when the package list or its lock changes.
  add_custom_command(
    OUTPUT ${QORV_UI_STAMPS}/npm-ci.stamp
    COMMAND ${QORV_NPM} ci --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${QORV_UI_STAMPS}/npm-ci.stamp
    DEPENDS ${QORV_UI_SOURCE}/package.json ${QORV_UI_SOURCE}/package-lock.json
    WORKING_DIRECTORY ${QORV_UI_SOURCE}
    COMMENT "Installing the interface's npm packages"
    VERBATIM)

  file(GLOB_RECURSE QORV_UI_INPUTS CONFIGURE_DEPENDS
    ${QORV_UI_SOURCE}/src/* ${QORV_UI_SOURCE}/public/*)
  list(APPEND QORV_UI_INPUTS
    ${CMAKE_SOURCE_DIR}/tools/ci-lists/ci-lists.json
    ${QORV_UI_SOURCE}/index.html ${QORV_UI_SOURCE}/vite.config.ts
    ${QORV_UI_SOURCE}/tsconfig.json ${QORV_UI_SOURCE}/tsconfig.node.json)

  add_custom_command(
    OUTPUT ${QORV_UI_DIST}/index.html
    COMMAND ${QORV_NPM} run --silent build -- --outDir ${QORV_UI_DIST} --emptyOutDir --logLevel warn
    DEPENDS ${QORV_UI_STAMPS}/npm-ci.stamp ${QORV_UI_INPUTS}
    WORKING_DIRECTORY ${QORV_UI_SOURCE}
    COMMENT "Building the web interface into ${QORV_UI_DIST}"
    VERBATIM)

  add_custom_target(qorv_ui DEPENDS ${QORV_UI_DIST}/index.html)
  add_dependencies(qorv-server_web_res qorv_ui)

  # The interface in a real browser, against the program itself.
  if(QORV_BUILD_TESTS)
    add_test(NAME ui_browser
      COMMAND ${QORV_NODE} --test --test-reporter=spec ${QORV_UI_SOURCE}/tests/browser.test.mjs)
    set_tests_properties(ui_browser PROPERTIES
      LABELS ui
      TIMEOUT 300
      ENVIRONMENT "QORV_SERVER=$<TARGET_FILE:qorv-server>;QORV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/fixtures/basic;QORV_REAL_DATA=${CMAKE_SOURCE_DIR}/data;QORV_SCREENS=${CMAKE_BINARY_DIR}/ui-screens")
  endif()
endif()
