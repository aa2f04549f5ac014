# quorvel_delay_load(TARGET DLL...): TARGET loads each system DLL named
# (without ".dll") when it first calls into it, not when the process starts.
# The network, the proxy settings, the shell and the sleeping timer are not
# needed for the first window: loading them, and running their start-up code
# (the security packages' above all), would only keep the window from showing.
# Windows' loader helper (__delayLoadHelper2, in delayimp) loads the DLL at
# the first call of one of its functions.
#
# MinGW: a delay-import library per DLL, made by dlltool from the functions
# that the toolchain's own import library names (data exports cannot be
# delay-loaded and are left out), linked ahead of the ordinary import
# libraries so that every call resolves to it.
function(quorvel_delay_load target)
  if(MSVC)
    foreach(dll ${ARGN})
      target_link_options(${target} PRIVATE /DELAYLOAD:${dll}.dll)
    endforeach()
    target_link_libraries(${target} PRIVATE delayimp)
    return()
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/delay-load)
  file(MAKE_DIRECTORY ${folder})
  set(delay_libraries)
  foreach(dll ${ARGN})
    find_library(import_library_${dll} NAMES lib${dll}.a REQUIRED)
    set(import_library ${import_library_${dll}})
    set(delay_library ${folder}/lib${dll}_delay.a)
    if(NOT EXISTS ${delay_library} OR ${import_library} IS_NEWER_THAN
                                      ${delay_library})
      execute_process(COMMAND ${CMAKE_NM} ${import_library}
                      OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
      # A function has a code stub "X" (T) beside its import slot
      # "__imp_X" (I); a data export has the slot alone.
      string(REGEX MATCHALL "[0-9a-f]+ I __imp_[A-Za-z0-9_@]+" slots
                   "${symbols}")
      set(definitions "LIBRARY ${dll}.dll\nEXPORTS\n")
      foreach(slot ${slots})
        string(REGEX REPLACE ".* I __imp_" "" name "${slot}")
        if(symbols MATCHES "[0-9a-f]+ T ${name}\n")
          string(APPEND definitions "  ${name}\n")
        endif()
      endforeach()
      file(WRITE ${folder}/${dll}.def "${definitions}")
      execute_process(
        COMMAND ${CMAKE_DLLTOOL} --input-def ${folder}/${dll}.def --dllname
                ${dll}.dll --output-delaylib ${delay_library}
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    list(APPEND delay_libraries ${delay_library})
  endforeach()
  # Ahead of the target's other libraries: the ordinary import libraries of
  # the same DLLs come in later through the object libraries.
  get_target_property(linked ${target} LINK_LIBRARIES)
  set_target_properties(${target} PROPERTIES LINK_LIBRARIES
                        "${delay_libraries};${linked};delayimp")
endfunction()
