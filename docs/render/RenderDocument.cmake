# User guides: written in Markdown in docs/ and rendered to PDF at build time by a small tool over
# Qt's text layout and PDF writer, so no document toolchain is needed.
find_package(Qt6 REQUIRED COMPONENTS Gui)
if(NOT TARGET VantrelRenderDocument)
  add_executable(VantrelRenderDocument ${CMAKE_CURRENT_LIST_DIR}/RenderDocument.cpp)
  target_link_libraries(VantrelRenderDocument PRIVATE Qt6::Gui)
  set_target_properties(VantrelRenderDocument PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endif()

# vantrel_render_document_pdf(<target> SOURCE <file.md> OUTPUT <file.pdf> [TITLE <text>] [DEPENDS <files>...])
# The document is rendered again whenever it or a picture it names (DEPENDS) changes.
function(vantrel_render_document_pdf target)
  cmake_parse_arguments(ARG "" "SOURCE;OUTPUT;TITLE" "DEPENDS" ${ARGN})
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:VantrelRenderDocument> ${ARG_SOURCE} ${ARG_OUTPUT} ${ARG_TITLE}
    DEPENDS VantrelRenderDocument ${ARG_SOURCE} ${ARG_DEPENDS}
    COMMENT "User guide ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${ARG_OUTPUT})
endfunction()
