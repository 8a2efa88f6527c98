# Debian's hardening flags for optimised builds: what `dpkg-buildflags` gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all on Debian 12 (fortified libc calls, a strong stack
# protector, format-string checks, read-only relocations bound at start-up, a position
# independent executable). Debug builds stay plain for the debugger; sanitizer and fuzzer
# builds too, since fortified calls bypass what the sanitizers intercept.
option(COLORBOOK_HARDENING "Build optimised builds with Debian's hardening flags" ON)

if(COLORBOOK_HARDENING AND NOT COLORBOOK_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug"
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
        add_compile_definitions(_FORTIFY_SOURCE=2)
    endif()
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
