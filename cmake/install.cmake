# Installing: rvkrun in bin/, its modules (the Qt module, printing, music, playback, the web browser) and
# librvkpaper.so in lib/rvkrun/, found through the RUNPATH set here, so the installed rvkrun finds them where it is,
# copied nowhere else. librvk.so (the engine for host applications) goes to lib/ and finds the same modules.
#
# Every build type but Debug installs stripped binaries; each one's debug info goes into .debug/NAME.debug beside
# it (component "debug"), where gdb looks through the binary's debug link.
set(RVK_MODULE_DIR lib/rvkrun)
set(RVK_DOC_DIR share/doc/rvkrun)

set(RVK_MODULE_TARGETS)
foreach(module rvkgui rvkprint rvkmusic rvkplayback rvkbrowser)
  if(TARGET ${module})
    list(APPEND RVK_MODULE_TARGETS ${module})
  endif()
endforeach()

set_target_properties(rvkrun PROPERTIES INSTALL_RPATH "$ORIGIN/../${RVK_MODULE_DIR}")
set_target_properties(rvk PROPERTIES INSTALL_RPATH "$ORIGIN/rvkrun")
# The Qt module opens the print and browser modules by their bare names.
set_target_properties(${RVK_MODULE_TARGETS} PROPERTIES INSTALL_RPATH "$ORIGIN")

if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR RVK_SANITIZE)
  set(RVK_SPLIT_DEBUG OFF)
else()
  set(RVK_SPLIT_DEBUG ON)
endif()
find_program(RVK_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)

# Installs `target` into `destination` and, in a split-debug build, strips the installed copy after its debug info
# is copied out. Both components make the debug file from the built binary the same way, so the installed debug
# file matches the debug link's checksum whichever component is installed first or alone.
function(rvk_install_binary target destination)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT runtime
                            LIBRARY DESTINATION ${destination} COMPONENT runtime NAMELINK_SKIP
                            PUBLIC_HEADER DESTINATION include/rvkrun COMPONENT runtime)
  if(NOT RVK_SPLIT_DEBUG OR NOT RVK_OBJCOPY)
    return()
  endif()
  set(built "$<TARGET_FILE:${target}>")
  set(name "$<TARGET_FILE_NAME:${target}>")
  set(script "${CMAKE_SOURCE_DIR}/cmake/split_debug.cmake")
  install(CODE "set(RVK_OBJCOPY \"${RVK_OBJCOPY}\")
    set(RVK_BUILT \"${built}\")
    set(RVK_DEBUG_FILE \"${CMAKE_BINARY_DIR}/debug/${name}.debug\")
    set(RVK_INSTALLED \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
    include(\"${script}\")" COMPONENT runtime)
  install(CODE "set(RVK_OBJCOPY \"${RVK_OBJCOPY}\")
    set(RVK_BUILT \"${built}\")
    set(RVK_DEBUG_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/.debug/${name}.debug\")
    include(\"${script}\")" COMPONENT debug)
endfunction()

rvk_install_binary(rvkrun bin)
rvk_install_binary(rvk lib)
# The development link name of the host library goes with the header.
install(TARGETS rvk LIBRARY DESTINATION lib COMPONENT runtime NAMELINK_ONLY)
install(FILES native/rvk_plugin.h DESTINATION include/rvkrun COMPONENT runtime)
foreach(module ${RVK_MODULE_TARGETS})
  rvk_install_binary(${module} ${RVK_MODULE_DIR})
endforeach()
if(TARGET rvkpaper)
  rvk_install_binary(rvkpaper ${RVK_MODULE_DIR})
endif()

install(FILES man/rvkrun.1 DESTINATION share/man/man1 COMPONENT runtime)
install(FILES README.md DESTINATION ${RVK_DOC_DIR} COMPONENT runtime)
install(DIRECTORY examples/ DESTINATION ${RVK_DOC_DIR}/examples COMPONENT runtime)
if(EXISTS ${CMAKE_SOURCE_DIR}/docs)
  install(DIRECTORY docs/ DESTINATION ${RVK_DOC_DIR} COMPONENT runtime)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/editors)
  install(DIRECTORY editors/ DESTINATION share/rvkrun/editors COMPONENT runtime)
endif()

# What running and installing need, without the tests (make run, make install, make deb build this).
add_custom_target(rvk_runtime)
add_dependencies(rvk_runtime rvkrun rvk ${RVK_MODULE_TARGETS})
if(TARGET rvkpaper)
  add_dependencies(rvk_runtime rvkpaper)
endif()
# Installing (and packaging) builds nothing itself: the Makefile builds rvk_runtime first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
