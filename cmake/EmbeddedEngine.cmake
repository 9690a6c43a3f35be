# Lays out a configuration directory of the embedded Firebird engine that belongs to the
# program: SuperClassic mode (so two processes may open one database file) with the rest of
# the engine taken from the system installation. The character-set module must be a real file
# inside the directory: the engine refuses to load it through a symlinked directory or file.
function(qn_layout_embedded_engine target_dir)
    set(fb_root "")
    foreach(candidate /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/aarch64-linux-gnu/firebird/3.0
                      /usr/lib/firebird/3.0 /opt/firebird)
        if(EXISTS ${candidate}/plugins)
            set(fb_root ${candidate})
            break()
        endif()
    endforeach()
    if(fb_root STREQUAL "")
        message(FATAL_ERROR "Firebird 3 engine not found (package firebird3.0-server-core)")
    endif()
    file(MAKE_DIRECTORY ${target_dir}/intl)
    # BugcheckAbort: the engine then no longer installs and removes its signal handlers around
    # every call (a third of the time of reading 40,000 rows, one call per row); an internal
    # engine failure ends the program instead of being carried on with. Errors of statements
    # (conversion, overflow, division by zero) are reported as before. ConnectionTimeout: a
    # database server that does not answer is reported after 10 seconds, not the client's 180.
    file(WRITE ${target_dir}/firebird.conf
        "# Written by the build: the program's own engine settings.\nServerMode = SuperClassic\nDefaultDbCachePages = 2048\nBugcheckAbort = 1\nConnectionTimeout = 10\n")
    foreach(entry plugins plugins.conf firebird.msg lib UDF)
        if(EXISTS ${fb_root}/${entry})
            file(CREATE_LINK ${fb_root}/${entry} ${target_dir}/${entry} SYMBOLIC)
        endif()
    endforeach()
    file(COPY ${fb_root}/intl/libfbintl.so DESTINATION ${target_dir}/intl FOLLOW_SYMLINK_CHAIN)
    file(READ ${fb_root}/intl/fbintl.conf intl_conf)
    file(WRITE ${target_dir}/intl/fbintl.conf "${intl_conf}")
endfunction()
