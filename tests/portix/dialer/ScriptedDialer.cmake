# The scripted test dialer (PTDTEST.DLL, and PTDTESTNC.DLL, the same without dlrConfigure): the
# connection engine's dialer that the connection tests, the online application tests and the
# windowed session-memory benchmark script. Defined once, by whichever of them is configured
# first, so that the benchmark builds with the tests off.
include_guard(GLOBAL)
add_library(ptdtest SHARED ${CMAKE_CURRENT_LIST_DIR}/ScriptedDialer.cpp)
target_link_libraries(ptdtest PRIVATE mfc win32 portix_status)
vl_add_exports(ptdtest ${CMAKE_CURRENT_LIST_DIR}/ptdtest.def)
add_library(ptdtestnc SHARED ${CMAKE_CURRENT_LIST_DIR}/ScriptedDialer.cpp)
target_link_libraries(ptdtestnc PRIVATE mfc win32 portix_status)
vl_add_exports(ptdtestnc ${CMAKE_CURRENT_LIST_DIR}/ptdtestnc.def)
