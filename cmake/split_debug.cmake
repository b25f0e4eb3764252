# Run at install time. RVK_BUILT: the built binary. RVK_DEBUG_FILE: where its debug info goes. RVK_INSTALLED
# (optional): the installed copy to strip, linked to RVK_DEBUG_FILE by name and checksum.
get_filename_component(debug_folder "${RVK_DEBUG_FILE}" DIRECTORY)
file(MAKE_DIRECTORY "${debug_folder}")
execute_process(COMMAND "${RVK_OBJCOPY}" --only-keep-debug "${RVK_BUILT}" "${RVK_DEBUG_FILE}"
                COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED RVK_INSTALLED)
  message(STATUS "Stripping: ${RVK_INSTALLED}")
  execute_process(COMMAND "${RVK_OBJCOPY}" --strip-debug --strip-unneeded
                          "--add-gnu-debuglink=${RVK_DEBUG_FILE}" "${RVK_INSTALLED}"
                  COMMAND_ERROR_IS_FATAL ANY)
  unset(RVK_INSTALLED)
endif()
