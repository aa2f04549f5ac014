# The program's version is written once, in project() of the top-level
# CMakeLists.txt. From it come resources/program_version.h (the window title
# and the version information of quorvel.rc) and, on Windows, the manifest.
#
# The program shows its own version the way it shows every version number:
# major, minor and patch as the three digits of a version number (2.3.4 is
# 234), in that number's display form: the first digit, ".", the other two.
# So 2.3.4.0 would be shown as 2.34: "v2.34" in the version information,
# "Quorvel v.2.34" as the title. Four numbers are needed: VERSIONINFO and the
# manifest's assemblyIdentity take exactly four.
foreach(part MAJOR MINOR PATCH)
  if(NOT PROJECT_VERSION_${part} MATCHES "^[0-9]$")
    message(FATAL_ERROR "project() VERSION ${PROJECT_VERSION}: major, minor "
                        "and patch must be one digit each (the version shown "
                        "is a three-digit version number)")
  endif()
endforeach()
if(NOT PROJECT_VERSION_TWEAK MATCHES "^[0-9]+$")
  message(FATAL_ERROR "project() VERSION ${PROJECT_VERSION}: four numbers are "
                      "needed, as in 2.3.4.0")
endif()

set(QUORVEL_VERSION_SHOWN
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}${PROJECT_VERSION_PATCH}")
set(QUORVEL_PRODUCT_VERSION "v${QUORVEL_VERSION_SHOWN}")
set(QUORVEL_MAIN_WINDOW_TITLE "Quorvel v.${QUORVEL_VERSION_SHOWN}")

# Generated beside the other build outputs; included as
# "resources/program_version.h" like a header of the source tree.
configure_file(${CMAKE_SOURCE_DIR}/resources/program_version.h.in
               ${CMAKE_BINARY_DIR}/resources/program_version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR})
