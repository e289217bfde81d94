# tavirel_check_service_url(URL): stops the configuration unless URL is an absolute https address,
# or plain http to this machine (localhost, 127.x.y.z, [::1]): the sign-in token and passwords go
# there. The client applies the same rule to --api-base-url (src/services/service_url.cpp).
function(tavirel_check_service_url url)
    if(url MATCHES "^[hH][tT][tT][pP]://([^/?#@]*@)?(\\[[^]]*\\]|[^/?#:]*)")
        string(TOLOWER "${CMAKE_MATCH_2}" _host)
        if(NOT _host MATCHES "^(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\]|\\[0*:0*:0*:0*:0*:0*:0*:0*1\\])$")
            message(FATAL_ERROR "TAVIREL_API_BASE_URL: plain http is only for this machine "
                                "(127.0.0.1, [::1], localhost); use https for ${_host}")
        endif()
    elseif(NOT url MATCHES "^[hH][tT][tT][pP][sS]://[^/?#]+")
        message(FATAL_ERROR "TAVIREL_API_BASE_URL must be an absolute http(s) address")
    endif()
endfunction()

# As a script: cmake -DURL=... -P ServiceUrl.cmake (the tests use it).
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED URL)
    tavirel_check_service_url("${URL}")
endif()
