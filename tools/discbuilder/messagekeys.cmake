# The key pair of library messages. A development build makes its own pair once (the secret half
# stays in the build folder, for the disc builder's signing only); a release build names the
# public key file it ships with (VL_MESSAGE_PUBLIC_KEY, 32 raw bytes) and signs elsewhere.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
set(VL_MESSAGE_PUBLIC_KEY "" CACHE FILEPATH "Public key file (32 bytes) that library messages are checked against")

add_executable(vl_msgkey ${CMAKE_CURRENT_SOURCE_DIR}/msgkey/MessageKeyTool.cpp)
target_link_libraries(vl_msgkey PRIVATE PkgConfig::SODIUM)

set(VL_MESSAGE_KEY_DIR ${CMAKE_BINARY_DIR}/msgkey CACHE INTERNAL "")
set(VL_MESSAGE_SECRET_KEY ${VL_MESSAGE_KEY_DIR}/development.key CACHE INTERNAL "")
file(MAKE_DIRECTORY ${VL_MESSAGE_KEY_DIR})
if(VL_MESSAGE_PUBLIC_KEY)
  add_custom_command(OUTPUT ${VL_MESSAGE_KEY_DIR}/MessagePublicKey.h
                     COMMAND vl_msgkey --public ${VL_MESSAGE_PUBLIC_KEY} --header ${VL_MESSAGE_KEY_DIR}/MessagePublicKey.h
                     DEPENDS vl_msgkey ${VL_MESSAGE_PUBLIC_KEY} VERBATIM
                     COMMENT "The release key of library messages")
else()
  add_custom_command(OUTPUT ${VL_MESSAGE_KEY_DIR}/MessagePublicKey.h
                     COMMAND vl_msgkey --secret ${VL_MESSAGE_SECRET_KEY} --header ${VL_MESSAGE_KEY_DIR}/MessagePublicKey.h
                     DEPENDS vl_msgkey VERBATIM
                     COMMENT "The development key pair of library messages")
endif()
add_custom_target(vl_message_key DEPENDS ${VL_MESSAGE_KEY_DIR}/MessagePublicKey.h)

# The disc builder signs the sample's libraries with the development key.
target_link_libraries(discbuilder PRIVATE PkgConfig::SODIUM)
target_compile_definitions(discbuilder PRIVATE VL_MESSAGE_SECRET_KEY="${VL_MESSAGE_SECRET_KEY}")
add_dependencies(discbuilder vl_message_key)

# The sample update set's library message, which the disc builder signs and puts in the set.
add_library(vl_sample_message SHARED ${CMAKE_SOURCE_DIR}/sample/messages/SampleMessage.cpp)
set_target_properties(vl_sample_message PROPERTIES CXX_VISIBILITY_PRESET hidden)
vl_product_code(vl_sample_message)
target_link_libraries(vl_sample_message PRIVATE win32)
target_compile_definitions(discbuilder PRIVATE VL_SAMPLE_MESSAGE_LIBRARY="$<TARGET_FILE:vl_sample_message>")
add_dependencies(discbuilder vl_sample_message)
