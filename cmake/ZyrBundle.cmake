# The output folder of both programs, shaped like the client's application
# bundle: the engine program sits beside the client in Contents/MacOS and the
# translations in Contents/Resources/i18n. The same tree is made inside the
# build folder and under the install prefix, so that the client finds the
# engine and its translations relative to its own path (/proc/self/exe) in
# either place.
set(ZYR_APP_NAME "Morvex Selune dialog")
set(ZYR_BUNDLE_DIR "Applications/${ZYR_APP_NAME}.app/Contents")
set(ZYR_BUNDLE_PROGRAM_DIR "${ZYR_BUNDLE_DIR}/MacOS")
set(ZYR_BUNDLE_I18N_DIR "${ZYR_BUNDLE_DIR}/Resources/i18n")
set(ZYR_BUNDLE_BUILD_PROGRAM_DIR "${CMAKE_BINARY_DIR}/${ZYR_BUNDLE_PROGRAM_DIR}")
set(ZYR_BUNDLE_BUILD_I18N_DIR "${CMAKE_BINARY_DIR}/${ZYR_BUNDLE_I18N_DIR}")

# zyr_bundle_program(<target>): builds the program into the bundle's program
# folder and installs it into the same folder under the prefix.
function(zyr_bundle_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ZYR_BUNDLE_BUILD_PROGRAM_DIR}")
  install(TARGETS ${target} RUNTIME DESTINATION "${ZYR_BUNDLE_PROGRAM_DIR}")
endfunction()
