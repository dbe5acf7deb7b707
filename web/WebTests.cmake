# The browser's tests, in ctest beside the desktop's: each runs one file of web/test/ on the site
# that `make test` (or `make web`) built in build/web, in headless Chromium. Reported as skipped,
# with the reason, where Emscripten or Chromium cannot be installed. Not under the sanitizers:
# the browser build is not theirs.
if(NOT ROLLBRIDGE_SANITIZE)
  foreach(name menu page options swipe sound saves packs records offline tabs context screen details)
    add_test(NAME web.${name}
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-web.sh ${PROJECT_SOURCE_DIR}/web/test/${name}.test.mjs)
    set_tests_properties(web.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
  endforeach()
  # The level editor's page (docs/editor.md); it compares the editor's verdict with the studio's.
  add_test(NAME web.editor
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-web.sh ${PROJECT_SOURCE_DIR}/web/test/editor.test.mjs)
  set_tests_properties(web.editor PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 PROCESSORS 2
    ENVIRONMENT ROLLBRIDGE_STUDIO=$<TARGET_FILE:rollbridge-studio>)
endif()
