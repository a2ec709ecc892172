# Writes the header with the SHA-256 digests of the shipped data files, taken as the program reads
# them: in text mode, where every CR LF pair is one LF and a Ctrl-Z ends the data.
#
#   cmake -DCONFIG_FILE=<config.xml> -DPROFILE_FILE=<profile.xml> -DOUTPUT=<header> -P ShippedDigests.cmake

function(text_mode_digest file result)
  file(READ "${file}" content)
  string(ASCII 26 end_of_text)
  string(FIND "${content}" "${end_of_text}" end)
  if(end GREATER_EQUAL 0)
    string(SUBSTRING "${content}" 0 ${end} content)
  endif()
  string(REPLACE "\r\n" "\n" content "${content}")
  string(SHA256 digest "${content}")
  set(${result} "${digest}" PARENT_SCOPE)
endfunction()

foreach(variable CONFIG_FILE PROFILE_FILE OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ShippedDigests.cmake needs -D${variable}=...")
  endif()
endforeach()

text_mode_digest("${CONFIG_FILE}" config_digest)
text_mode_digest("${PROFILE_FILE}" profile_digest)

set(header "#pragma once

// Generated at build time from the shipped data files; do not edit.
// The SHA-256 of each file as read in text mode (CR LF read as LF).

// config.xml, the hardware table: the default of the expected hardware-table digest.
inline constexpr char kShippedConfigDigest[] = \"${config_digest}\";

// The predefined profile \"Standard Ormid Transmitter\".
inline constexpr char kShippedStandardProfileDigest[] = \"${profile_digest}\";
")

# Rewritten only when it changes, so that nothing recompiles for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL header)
  file(WRITE "${OUTPUT}" "${header}")
endif()
