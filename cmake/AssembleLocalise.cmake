# Joins the per-language interface texts into the single `localise` resource.
#
#   cmake -DLOCALISE_DIR=<folder with languages.txt, en.txt, <code>.txt> -DOUTPUT=<file>
#         -P AssembleLocalise.cmake
#
# The translations are kept one file per language so that translators never touch each other's
# files; the program reads one text with "@@@[name]" section headers and CR LF line ends. A
# language listed in languages.txt whose file does not exist yet gets no section: the program
# then shows English for it.
#
# Each feature keeps the texts it adds in a folder of its own (<feature>/en.txt and one
# <feature>/<code>.txt per language), so features developed side by side never edit the same
# lines. The folders are appended after the base files in the order of their names; a folder
# must hold every language that has a base file, since line i of a section translates line i of
# the English one.
#
# Everything is handled as whole strings, never as CMake lists: the texts contain ";" (file
# dialog filters) and "[" "]", which list splitting would mangle.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED LOCALISE_DIR OR NOT DEFINED OUTPUT)
    message(FATAL_ERROR "AssembleLocalise: LOCALISE_DIR and OUTPUT must be given")
endif()

# Content of one text file with LF line ends and no final line end; a UTF-8 byte-order mark
# (which some editors add) is dropped, since it would become part of the first text.
function(tl_read_text_lines path outVar)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "AssembleLocalise: ${path} is missing")
    endif()
    file(READ "${path}" hex HEX LIMIT 3)
    file(READ "${path}" text)
    if(hex STREQUAL "efbbbf")
        message(WARNING "AssembleLocalise: ${path} starts with a byte-order mark; it is ignored")
        string(SUBSTRING "${text}" 3 -1 text)
    endif()
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\r" "\n" text "${text}")
    # One final line end is the normal end of a text file, not an empty text.
    string(REGEX REPLACE "\n$" "" text "${text}")
    set(${outVar} "${text}" PARENT_SCOPE)
endfunction()

tl_read_text_lines("${LOCALISE_DIR}/languages.txt" languagesText)

# Language codes are short words without ";", so a list is safe here.
string(REPLACE "\n" ";" codeLines "${languagesText}")
set(codes "")
foreach(line IN LISTS codeLines)
    string(STRIP "${line}" code)
    if(code STREQUAL "")
        continue()
    endif()
    if(NOT code MATCHES "^[a-z][a-z](-[a-z][a-z])?$")
        message(FATAL_ERROR "AssembleLocalise: '${code}' in languages.txt is not a language code")
    endif()
    list(APPEND codes "${code}")
endforeach()
list(JOIN codes "\n" codesText)

file(GLOB featureEntries LIST_DIRECTORIES true "${LOCALISE_DIR}/*")
set(features "")
foreach(entry IN LISTS featureEntries)
    if(IS_DIRECTORY "${entry}")
        list(APPEND features "${entry}")
    endif()
endforeach()
list(SORT features)

# The sections of a language: its base file, then each feature folder's file of that language.
function(tl_language_text code outVar)
    tl_read_text_lines("${LOCALISE_DIR}/${code}.txt" text)
    foreach(feature IN LISTS features)
        tl_read_text_lines("${feature}/${code}.txt" featureText)
        if(NOT featureText STREQUAL "")
            string(APPEND text "\n${featureText}")
        endif()
    endforeach()
    set(${outVar} "${text}" PARENT_SCOPE)
endfunction()

tl_language_text(en englishText)
set(result "@@@[languages]\n${codesText}\n@@@[en]\n${englishText}\n")
foreach(code IN LISTS codes)
    if(EXISTS "${LOCALISE_DIR}/${code}.txt")
        tl_language_text(${code} languageText)
        string(APPEND result "@@@[${code}]\n${languageText}\n")
    endif()
endforeach()

string(REPLACE "\n" "\r\n" result "${result}")
# Written beside the target first and then moved, so that an interrupted run never leaves a
# half-written resource that looks up to date.
file(WRITE "${OUTPUT}.tmp" "${result}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
