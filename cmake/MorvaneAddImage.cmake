# morvane_add_image(TARGET <target> OUTPUT <file> [INPUTS <image>...] [CROP <range>...]
#                   [FILL <byte>] [CHECKSUM <algo:range@addr>...] [FORMAT <format>]
#                   [OPTIONS <merge option>...])
#
# Writes OUTPUT (relative: to the current binary folder) with `morvane-cli merge` once <target>
# is built: INPUTS in their order (FILE or FILE@ADDR as merge takes them, relative to the current
# source folder; by default the target's own file), cropped to every CROP, filled with FILL, with
# each CHECKSUM stored, in the FORMAT named (else told by OUTPUT's extension); OPTIONS go to
# merge as they stand (--overlap last, --start-address ...).
#
# The image is the OUTPUT of a custom command that depends on the target's file and on every
# input file, and a custom target in `all` asks for it: `make clean` removes it with the other
# outputs, and a build runs the step again whenever the target is relinked or an input changed,
# and only then.
include_guard(GLOBAL)

function(morvane_add_image)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;OUTPUT;FILL;FORMAT"
                        "INPUTS;CROP;CHECKSUM;OPTIONS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "morvane_add_image: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT TARGET "${arg_TARGET}")
    message(FATAL_ERROR "morvane_add_image: TARGET must name a target: '${arg_TARGET}'")
  endif()
  if(NOT arg_OUTPUT)
    message(FATAL_ERROR "morvane_add_image: OUTPUT is needed")
  endif()
  if(NOT arg_INPUTS)
    set(arg_INPUTS "$<TARGET_FILE:${arg_TARGET}>")
  endif()

  set(inputs "")
  set(depends "")
  foreach(input IN LISTS arg_INPUTS)
    # FILE@ADDR places a BIN file: the file is what the step depends on.
    set(file "${input}")
    set(at "")
    if(input MATCHES "^(.+)(@(0[xX][0-9A-Fa-f]+|[0-9]+))$")
      set(file "${CMAKE_MATCH_1}")
      set(at "${CMAKE_MATCH_2}")
    endif()
    if(NOT file MATCHES "^\\$<")
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    endif()
    list(APPEND inputs "${file}${at}")
    list(APPEND depends "${file}")
  endforeach()

  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
             OUTPUT_VARIABLE output)
  cmake_path(GET output PARENT_PATH folder)
  file(MAKE_DIRECTORY "${folder}")
  cmake_path(GET output FILENAME name)

  set(options "")
  foreach(crop IN LISTS arg_CROP)
    list(APPEND options --crop "${crop}")
  endforeach()
  if(DEFINED arg_FILL)
    list(APPEND options --fill "${arg_FILL}")
  endif()
  foreach(checksum IN LISTS arg_CHECKSUM)
    list(APPEND options --checksum "${checksum}")
  endforeach()
  if(arg_FORMAT)
    list(APPEND options --to "${arg_FORMAT}")
  endif()
  list(APPEND options ${arg_OPTIONS})

  # The options before "--", so that no file name is taken for one.
  add_custom_command(
    OUTPUT "${output}"
    COMMAND Morvane::cli merge -q ${options} -- "${output}" ${inputs}
    DEPENDS ${arg_TARGET} Morvane::cli ${depends}
    COMMENT "Morvane image ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "${arg_TARGET}_${name}" step)
  add_custom_target(${step} ALL DEPENDS "${output}")
endfunction()
