# Translation catalogues: msgfmt compiles each <language>.po into an MO
# catalogue at build time, and each set of catalogues becomes one generated
# source that carries their bytes (cmake/EmbedCatalogues.cmake).

find_program(TOLVANE_MSGFMT msgfmt)
if(NOT TOLVANE_MSGFMT)
  message(FATAL_ERROR "msgfmt not found: install gettext (scripts/install-deps)")
endif()

# The languages that catalogues may be written for.
set(TOLVANE_CATALOGUE_LANGUAGES
    cs da de el es fr hu it ja ko nb-no nl pl pt pt-br ru sl tr vi zh-hans)
set(TOLVANE_EMBED_CATALOGUES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedCatalogues.cmake)

# tolvane_catalogues(<target> FUNCTION <name> [PO <file>...])
# Adds to the target a generated source that defines
# `std::span<const qel::TEmbeddedCatalogue> qel::<name>()` with the catalogues
# of the given .po files, the language taken from each file's name.
function(tolvane_catalogues target)
  cmake_parse_arguments(ARG "" "FUNCTION" "PO" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/catalogues/${ARG_FUNCTION})
  file(MAKE_DIRECTORY ${work})
  set(entries)
  set(catalogues)
  foreach(po IN LISTS ARG_PO)
    get_filename_component(language ${po} NAME_WE)
    string(TOLOWER ${language} language)
    if(NOT language IN_LIST TOLVANE_CATALOGUE_LANGUAGES)
      message(FATAL_ERROR "${po}: \"${language}\" is not one of the catalogue languages "
                          "${TOLVANE_CATALOGUE_LANGUAGES}")
    endif()
    set(mo ${work}/${language}.mo)
    add_custom_command(
      OUTPUT ${mo}
      COMMAND ${TOLVANE_MSGFMT} --check --output-file=${mo} ${po}
      DEPENDS ${po}
      COMMENT "Compiling catalogue ${language}"
      VERBATIM)
    list(APPEND entries "${language}=${mo}")
    list(APPEND catalogues ${mo})
  endforeach()
  # A list cannot pass through -D intact; "|" separates the entries.
  string(REPLACE ";" "|" entries "${entries}")
  set(source ${work}/${ARG_FUNCTION}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${source} -DFUNCTION=${ARG_FUNCTION} "-DCATALOGUES=${entries}"
            -P ${TOLVANE_EMBED_CATALOGUES_SCRIPT}
    DEPENDS ${catalogues} ${TOLVANE_EMBED_CATALOGUES_SCRIPT}
    COMMENT "Embedding catalogues of ${ARG_FUNCTION}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
