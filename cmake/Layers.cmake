# The folders of src/ are layers. Each may link the libraries, and include the
# headers, of the folders its entry names and of its own folder; nothing else
# of src/. app is at the bottom, the program on top:
#
#   program
#   mainwnd
#   browser  signin  emoji  dialogs  files
#   app
#
# A new folder of src/ gets an entry here, or the configuration fails.
set(CORVANEL_LAYER_app "")
set(CORVANEL_LAYER_browser app)
set(CORVANEL_LAYER_signin app)
set(CORVANEL_LAYER_emoji app)
set(CORVANEL_LAYER_dialogs app)
set(CORVANEL_LAYER_files app)
set(CORVANEL_LAYER_mainwnd app browser signin emoji dialogs files)
set(CORVANEL_LAYER_program app browser signin emoji dialogs files mainwnd)

# The folders of src/ (each one a layer).
function(corvanel_layer_folders source_dir out)
  file(GLOB children RELATIVE "${source_dir}/src" "${source_dir}/src/*")
  set(folders)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${source_dir}/src/${child}")
      list(APPEND folders "${child}")
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Fails unless every folder of src/ has an entry above.
function(corvanel_require_layer_entries folders)
  foreach(folder IN LISTS folders)
    if(NOT DEFINED CORVANEL_LAYER_${folder})
      message(FATAL_ERROR "src/${folder} has no layer: add CORVANEL_LAYER_${folder} to cmake/Layers.cmake")
    endif()
  endforeach()
endfunction()

# Every #include "<folder>/..." in src/<folder> names its own folder or one
# its layer allows. Fails, naming each file and line that reaches elsewhere.
function(corvanel_check_layer_includes source_dir)
  corvanel_layer_folders("${source_dir}" folders)
  corvanel_require_layer_entries("${folders}")
  set(problems)
  foreach(folder IN LISTS folders)
    set(allowed ${folder} ${CORVANEL_LAYER_${folder}})
    file(GLOB_RECURSE files "${source_dir}/src/${folder}/*.h" "${source_dir}/src/${folder}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
        string(REGEX MATCH "^[^/]*" first "${path}")
        if(path MATCHES "^\\.\\./" OR (first IN_LIST folders AND NOT first IN_LIST allowed))
          file(RELATIVE_PATH relative "${source_dir}" "${file}")
          list(APPEND problems "${relative}: #include \"${path}\" reaches outside its layer (${folder} may use: ${allowed})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    list(LENGTH problems count)
    list(JOIN problems "\n" text)
    message("${text}")
    message(FATAL_ERROR "${count} #include directives reach outside their layer")
  endif()
endfunction()

# The libraries defined in src/<folder>, with their folder.
function(corvanel_layer_targets folders out_targets)
  set(targets)
  foreach(folder IN LISTS folders)
    get_property(defined DIRECTORY "${CMAKE_SOURCE_DIR}/src/${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS defined)
      set_property(GLOBAL PROPERTY CORVANEL_FOLDER_OF_${target} "${folder}")
      list(APPEND targets ${target})
    endforeach()
  endforeach()
  set(${out_targets} ${targets} PARENT_SCOPE)
endfunction()

# The libraries of src/ that the target links directly.
function(corvanel_layer_links target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  set(found)
  foreach(link IN LISTS links interface)
    get_property(folder GLOBAL PROPERTY CORVANEL_FOLDER_OF_${link})
    if(folder)
      list(APPEND found ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fails when the target reaches itself through the links of src/ libraries.
function(corvanel_require_no_link_cycle target)
  corvanel_layer_links(${target} pending)
  set(seen)
  while(pending)
    list(POP_FRONT pending next)
    if(next STREQUAL target)
      message(FATAL_ERROR "${target} links itself through a cycle of libraries")
    endif()
    if(NOT next IN_LIST seen)
      list(APPEND seen ${next})
      corvanel_layer_links(${next} more)
      list(APPEND pending ${more})
    endif()
  endwhile()
endfunction()

# Every library of src/ links only libraries of its own folder or of those
# its layer allows, and no cycle among them.
function(corvanel_check_layer_links)
  corvanel_layer_folders("${CMAKE_SOURCE_DIR}" folders)
  corvanel_require_layer_entries("${folders}")
  corvanel_layer_targets("${folders}" targets)
  foreach(target IN LISTS targets)
    get_property(folder GLOBAL PROPERTY CORVANEL_FOLDER_OF_${target})
    set(allowed ${folder} ${CORVANEL_LAYER_${folder}})
    corvanel_layer_links(${target} links)
    foreach(link IN LISTS links)
      get_property(link_folder GLOBAL PROPERTY CORVANEL_FOLDER_OF_${link})
      if(NOT link_folder IN_LIST allowed)
        message(FATAL_ERROR "${target} (src/${folder}) links ${link} (src/${link_folder}), which its layer does not allow")
      endif()
    endforeach()
  endforeach()
  # Only links within one folder can still close a cycle.
  foreach(target IN LISTS targets)
    corvanel_require_no_link_cycle(${target})
  endforeach()
endfunction()
