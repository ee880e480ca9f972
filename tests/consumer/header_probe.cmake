# Read into the example consumer's configuration right after its project() call
# (CMAKE_PROJECT_stashrun_consumer_INCLUDE, set by consumer_e2e.sh). Once the consumer's own
# CMakeLists.txt has been read, it adds the object library header_probe: the source
# HEADER_PROBE_SOURCE, compiled with what the two classes give the consumer's own program
# (their include folders above all), and built only when asked for.
cmake_language(DEFER CALL add_library header_probe OBJECT EXCLUDE_FROM_ALL ${HEADER_PROBE_SOURCE})
cmake_language(DEFER CALL target_link_libraries header_probe PRIVATE stashrun::registry
               stashrun::sysinfo)
