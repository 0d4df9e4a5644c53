# Preset files, built from our own sources into the install's resource folder: the sibling
# share/velmorinth/resources of the executable in the build tree, installed as share/velmorinth.
set(VELMORINTH_RESOURCE_OUT ${CMAKE_BINARY_DIR}/share/velmorinth/resources)
file(MAKE_DIRECTORY ${VELMORINTH_RESOURCE_OUT})
set(VELMORINTH_RESOURCE_FILES "")

# velmorinth-v1.jar: the client mod's agent (Premain-Class) with its fabric.mod.json.
find_package(Java 17 REQUIRED COMPONENTS Development)
set(_agent_dir ${CMAKE_SOURCE_DIR}/resources/velmorinth-v1)
file(GLOB_RECURSE _agent_sources CONFIGURE_DEPENDS ${_agent_dir}/src/*.java)
set(_agent_classes ${CMAKE_BINARY_DIR}/resources-build/velmorinth-v1)
set(_agent_jar ${VELMORINTH_RESOURCE_OUT}/velmorinth-v1.jar)
add_custom_command(
  OUTPUT ${_agent_jar}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_agent_classes}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_agent_classes}
  COMMAND ${Java_JAVAC_EXECUTABLE} --release 17 -encoding UTF-8 -d ${_agent_classes} ${_agent_sources}
  COMMAND ${CMAKE_COMMAND} -E copy ${_agent_dir}/fabric.mod.json ${_agent_classes}/fabric.mod.json
  COMMAND ${Java_JAR_EXECUTABLE} --create --file ${_agent_jar} --manifest ${_agent_dir}/MANIFEST.MF -C ${_agent_classes} .
  DEPENDS ${_agent_sources} ${_agent_dir}/MANIFEST.MF ${_agent_dir}/fabric.mod.json
  COMMENT "Building velmorinth-v1.jar"
  VERBATIM)
list(APPEND VELMORINTH_RESOURCE_FILES ${_agent_jar})

# The client mod's two native libraries, under their exact file names (no version suffixes).
add_library(velmorinth_nativ_core SHARED ${CMAKE_SOURCE_DIR}/resources/native/velmorinth_nativ_core.c)
set_target_properties(velmorinth_nativ_core PROPERTIES
  PREFIX "" OUTPUT_NAME velmorinth-nativ-core SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${VELMORINTH_RESOURCE_OUT} C_VISIBILITY_PRESET hidden)
add_library(native_velmorinth SHARED ${CMAKE_SOURCE_DIR}/resources/native/native_velmorinth.c)
set_target_properties(native_velmorinth PROPERTIES
  PREFIX "lib" OUTPUT_NAME native-velmorinth SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${VELMORINTH_RESOURCE_OUT} C_VISIBILITY_PRESET hidden)

# fabric-api.jar cannot be built here: copied from the configured path, else left out (the
# preset install then answers "Resource not found: fabric-api.jar").
set(_fabric_api_out ${VELMORINTH_RESOURCE_OUT}/fabric-api.jar)
if(VELMORINTH_FABRIC_API_JAR)
  if(NOT EXISTS ${VELMORINTH_FABRIC_API_JAR})
    message(FATAL_ERROR "VELMORINTH_FABRIC_API_JAR does not exist: ${VELMORINTH_FABRIC_API_JAR}")
  endif()
  add_custom_command(
    OUTPUT ${_fabric_api_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${VELMORINTH_FABRIC_API_JAR} ${_fabric_api_out}
    DEPENDS ${VELMORINTH_FABRIC_API_JAR}
    VERBATIM)
  list(APPEND VELMORINTH_RESOURCE_FILES ${_fabric_api_out})
else()
  file(REMOVE ${_fabric_api_out})
endif()

add_custom_target(velmorinth_resources ALL DEPENDS ${VELMORINTH_RESOURCE_FILES})
add_dependencies(velmorinth_resources velmorinth_nativ_core native_velmorinth)
