# cmake -DBUILD_DIR=... -DALLOWED=<target>;... -DREFUSED=<target>:<header>;... -P
# Builds each allowed probe, which must succeed, then each refused probe,
# which must fail because its header is not found.
function(build_probe target)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
  set(_rc ${_rc} PARENT_SCOPE)
  set(_out "${_out}" PARENT_SCOPE)
endfunction()

foreach(_target ${ALLOWED})
  build_probe(${_target})
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_target}: the headers a library may include do not build:\n${_out}")
  endif()
endforeach()
foreach(_row ${REFUSED})
  string(REPLACE ":" ";" _parts ${_row})
  list(GET _parts 0 _target)
  list(GET _parts 1 _header)
  build_probe(${_target})
  string(REPLACE "." "\\." _pattern ${_header})
  if(_rc EQUAL 0)
    message(SEND_ERROR "${_target}: ${_header} was reachable")
  elseif(NOT _out MATCHES "${_pattern}'?:? ?(No such file|file not found)")
    message(SEND_ERROR "${_target}: failed, but not on ${_header}:\n${_out}")
  endif()
endforeach()
