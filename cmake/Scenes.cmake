# colorbook_compile_scenes(<target> <folder> <layout.svg>...): each layout compiled at build time
# (colorbook-scenes) into <folder>/assets/layouts/<name>.scene, beside where the app finds the SVG,
# and the scenes compiled into <target> unpacked, so the app reads them where they lie.
function(colorbook_compile_scenes target folder)
    set(scenes)
    file(MAKE_DIRECTORY ${folder}/assets/layouts)
    foreach(svg ${ARGN})
        get_filename_component(name ${svg} NAME_WE)
        set(scene ${folder}/assets/layouts/${name}.scene)
        add_custom_command(OUTPUT ${scene}
            COMMAND colorbook-scenes ${svg} ${scene}
            DEPENDS colorbook-scenes ${svg}
            COMMENT "Compiling the layout ${name}.svg"
            VERBATIM)
        list(APPEND scenes ${scene})
    endforeach()
    qt_add_resources(${target} ${target}_scenes PREFIX / BASE ${folder} FILES ${scenes}
        OPTIONS -no-compress)
endfunction()
