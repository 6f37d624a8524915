# Turns the catalogue of the user's sentences into C++, when the build finds it changed:
#   cmake -DPO_DIR=<po> -DOUTPUT_DIR=<dir> -P catalogue.cmake
# reads PO_DIR/sixteen.pot, the English of every sentence, each named by its msgctxt, and each
# PO_DIR/<locale>.po, one language's translations, and writes OUTPUT_DIR/sentence.hpp (the enum
# of the sentences' names, where it changed) and OUTPUT_DIR/catalogue_table.cpp (the English and
# the translations).
# A translation that is missing, empty, fuzzy or of other English than the template's is left
# empty: the program says that sentence in English, and the unit test Catalogue names it.
cmake_minimum_required(VERSION 3.25)

# CMake splits a list at ';' except within '[...]', and reads '\;' as a plain ';': while the
# files are read line by line, these four characters stand in for ';', '[', ']' and '\'.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(ASCII 4 backslash)

# The text as it was before ReadPo's stand-ins.
function(restore text out)
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "${open_bracket}" "[" text "${text}")
  string(REPLACE "${close_bracket}" "]" text "${text}")
  string(REPLACE "${backslash}" "\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Ends the entry read_po has been reading, if any: its parts go to the caller's variables.
macro(end_entry)
  if(DEFINED entry_LINE)
    foreach(part CONTEXT ID PLURAL HAS_PLURAL FUZZY LINE FORMS)
      set(${prefix}_${count}_${part} "${entry_${part}}" PARENT_SCOPE)
      unset(entry_${part})
    endforeach()
    foreach(n RANGE ${forms_read})
      set(${prefix}_${count}_FORM_${n} "${entry_form_${n}}" PARENT_SCOPE)
      unset(entry_form_${n})
    endforeach()
    math(EXPR count "${count} + 1")
  endif()
  set(field "")
endmacro()

# Reads the entries of the PO file `file` into variables of the caller named `prefix`_COUNT and,
# for entry i, `prefix`_i_CONTEXT, _ID, _PLURAL (each as the file quotes it, C escapes and
# all), _HAS_PLURAL, _FUZZY, _LINE and _FORMS (how many msgstr) with _FORM_n for msgstr[n].
function(read_po file prefix)
  file(READ "${file}" text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open_bracket}" text "${text}")
  string(REPLACE "]" "${close_bracket}" text "${text}")
  string(REPLACE "\\" "${backslash}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(count 0)
  set(field "")
  set(fuzzy OFF)
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(STRIP "${line}" line)
    set(keyword "")
    if(line MATCHES "^(msgctxt|msgid|msgid_plural|msgstr|msgstr${open_bracket}([0-9])${close_bracket}) \"(.*)\"$")
      set(keyword "${CMAKE_MATCH_1}")
      set(form "${CMAKE_MATCH_2}")
      set(value "${CMAKE_MATCH_3}")
    elseif(line MATCHES "^\"(.*)\"$")
      if(field STREQUAL "")
        message(FATAL_ERROR "${file}:${line_number}: a string that continues nothing")
      endif()
      string(APPEND ${field} "${CMAKE_MATCH_1}")
      continue()
    elseif(NOT line STREQUAL "" AND NOT line MATCHES "^#")
      message(FATAL_ERROR "${file}:${line_number}: not a line of a PO file: ${line}")
    endif()
    # A blank line, a comment, or a msgctxt or msgid after a msgstr ends the entry before it.
    if(keyword STREQUAL "" OR keyword STREQUAL "msgctxt" OR
       (keyword STREQUAL "msgid" AND NOT field STREQUAL "entry_CONTEXT"))
      end_entry()
    endif()
    if(keyword STREQUAL "")
      if(line MATCHES "^#,.*fuzzy")
        set(fuzzy ON)
      endif()
      continue()
    endif()
    if(NOT DEFINED entry_LINE)
      set(entry_LINE ${line_number})
      set(entry_CONTEXT "")
      set(entry_ID "")
      set(entry_PLURAL "")
      set(entry_HAS_PLURAL OFF)
      set(entry_FORMS 0)
      set(entry_FUZZY ${fuzzy})
      set(fuzzy OFF)
      set(forms_read 0)
    endif()
    if(keyword STREQUAL "msgctxt")
      set(field entry_CONTEXT)
    elseif(keyword STREQUAL "msgid")
      set(field entry_ID)
    elseif(keyword STREQUAL "msgid_plural")
      set(entry_HAS_PLURAL ON)
      set(field entry_PLURAL)
    else()
      if(form STREQUAL "")
        set(form 0)
      endif()
      math(EXPR forms "${form} + 1")
      if(forms GREATER entry_FORMS)
        set(entry_FORMS ${forms})
        set(forms_read ${form})
      endif()
      set(field entry_form_${form})
    endif()
    set(${field} "${value}")
  endforeach()
  end_entry()
  set(${prefix}_COUNT ${count} PARENT_SCOPE)
endfunction()

set(template "${PO_DIR}/sixteen.pot")
read_po("${template}" source)

# The sentences, in the template's order.
set(names "")
math(EXPR last "${source_COUNT} - 1")
foreach(i RANGE ${last})
  if(source_${i}_ID STREQUAL "" AND source_${i}_CONTEXT STREQUAL "")
    continue()
  endif()
  set(name "${source_${i}_CONTEXT}")
  if(NOT name MATCHES "^[A-Z][A-Za-z0-9]*$")
    message(FATAL_ERROR "${template}:${source_${i}_LINE}: each sentence needs a msgctxt that "
      "names it in CamelCase, as \"TakenHotKeys\"; this one has '${name}'")
  endif()
  if(name IN_LIST names)
    message(FATAL_ERROR "${template}:${source_${i}_LINE}: a second sentence named ${name}")
  endif()
  list(APPEND names ${name})
  set(english_${name} "${source_${i}_ID}")
  set(english_plural_${name} "${source_${i}_PLURAL}")
  set(has_plural_${name} ${source_${i}_HAS_PLURAL})
endforeach()
list(LENGTH names sentence_count)

set(enum "")
set(sources "")
foreach(name IN LISTS names)
  restore("${english_${name}}" singular)
  restore("${english_plural_${name}}" plural)
  string(APPEND enum "  k${name},\n")
  string(APPEND sources "    {\"${name}\", \"${singular}\", \"${plural}\"},\n")
endforeach()

# One table of forms and one plural function for each language.
file(GLOB catalogue_files "${PO_DIR}/*.po")
list(SORT catalogue_files)
set(tables "")
set(catalogues "")
foreach(file IN LISTS catalogue_files)
  get_filename_component(locale "${file}" NAME_WE)
  if(NOT locale MATCHES "^[a-z][a-z][a-z]?(_[A-Z][A-Z]|_[A-Z][a-z][a-z][a-z])?$")
    message(FATAL_ERROR "${file}: a catalogue is named after its locale, as zh_CN.po or de.po")
  endif()
  read_po("${file}" po)
  unset(plural_forms)
  math(EXPR last "${po_COUNT} - 1")
  foreach(i RANGE ${last})
    if(po_${i}_ID STREQUAL "" AND po_${i}_CONTEXT STREQUAL "")
      restore("${po_${i}_FORM_0}" header)
      string(REPLACE "\\n" "\n" header "${header}")
      if(header MATCHES "Plural-Forms: *nplurals *= *([0-9]+) *; *plural *= *([^;]+);")
        set(plural_forms ${CMAKE_MATCH_1})
        string(STRIP "${CMAKE_MATCH_2}" plural_expression)
      endif()
      if(header MATCHES "Language: *([^\n]*)" AND NOT CMAKE_MATCH_1 STREQUAL locale)
        message(FATAL_ERROR "${file}: its Language is ${CMAKE_MATCH_1}, its name ${locale}")
      endif()
      continue()
    endif()
    set(context "${po_${i}_CONTEXT}")
    if(context IN_LIST names AND NOT po_${i}_FUZZY AND
       po_${i}_ID STREQUAL english_${context} AND po_${i}_PLURAL STREQUAL english_plural_${context}
       AND po_${i}_HAS_PLURAL STREQUAL has_plural_${context})
      set(translated_${context} ${i})
    endif()
  endforeach()
  if(NOT DEFINED plural_forms OR plural_forms LESS 1 OR plural_forms GREATER 6)
    message(FATAL_ERROR "${file}: its header needs Plural-Forms: nplurals=N; plural=EXPRESSION;")
  endif()
  # The expression is C, and C++ as well; it is given nothing but n.
  if(NOT plural_expression MATCHES "^[n0-9 ()?:<>=!&|%]+$")
    message(FATAL_ERROR "${file}: a plural expression of n, numbers and C's operators, not "
      "'${plural_expression}'")
  endif()
  string(MAKE_C_IDENTIFIER "${locale}" id)
  set(forms "")
  foreach(name IN LISTS names)
    set(i "${translated_${name}}")
    unset(translated_${name})
    math(EXPR last_form "${plural_forms} - 1")
    foreach(n RANGE ${last_form})
      set(text "")
      if(NOT i STREQUAL "" AND (n EQUAL 0 OR has_plural_${name}))
        set(text "${po_${i}_FORM_${n}}")
      endif()
      restore("${text}" text)
      string(APPEND forms "    \"${text}\",  // ${name}\n")
    endforeach()
  endforeach()
  string(APPEND tables
    "// ${locale}.po\n"
    "std::size_t PluralForm_${id}([[maybe_unused]] unsigned long n) {\n"
    "  return static_cast<std::size_t>(${plural_expression});\n"
    "}\n"
    "constexpr std::array<std::string_view, kSentenceCount * ${plural_forms}> kForms_${id}{{\n"
    "${forms}}};\n\n")
  string(APPEND catalogues "    {\"${locale}\", ${plural_forms}, PluralForm_${id}, kForms_${id}},\n")
endforeach()
list(LENGTH catalogue_files catalogue_count)
if(catalogue_count EQUAL 0)
  set(catalogue_list "std::span<const Catalogue> Catalogues() { return {}; }\n")
else()
  string(APPEND tables
    "constexpr std::array<Catalogue, ${catalogue_count}> kCatalogues{{\n${catalogues}}};\n")
  set(catalogue_list "std::span<const Catalogue> Catalogues() { return kCatalogues; }\n")
endif()

# Written where it changed only: every file that names a sentence includes it.
file(WRITE "${OUTPUT_DIR}/sentence.hpp.new"
  "// Made by cmake/catalogue.cmake from po/sixteen.pot: change that file, not this one.\n"
  "#pragma once\n\n"
  "#include <cstddef>\n#include <cstdint>\n\n"
  "namespace platform {\n\n"
  "// Every sentence the program says to its user, as po/sixteen.pot names it (its msgctxt).\n"
  "enum class Sentence : std::uint16_t {\n${enum}};\n\n"
  "inline constexpr std::size_t kSentenceCount = ${sentence_count};\n\n"
  "}  // namespace platform\n")
file(COPY_FILE "${OUTPUT_DIR}/sentence.hpp.new" "${OUTPUT_DIR}/sentence.hpp" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT_DIR}/sentence.hpp.new")

file(WRITE "${OUTPUT_DIR}/catalogue_table.cpp"
  "// Made by cmake/catalogue.cmake from the files in po/: change those, not this one.\n"
  "#include <array>\n\n#include \"catalogue.hpp\"\n\n"
  "// A plural expression is C as its catalogue writes it.\n"
  "#if defined(__GNUC__)\n#pragma GCC diagnostic ignored \"-Wparentheses\"\n#endif\n\n"
  "namespace platform {\nnamespace {\n\n"
  "constexpr std::array<SourceSentence, kSentenceCount> kSource{{\n${sources}}};\n\n"
  "${tables}"
  "}  // namespace\n\n"
  "std::span<const SourceSentence> SourceSentences() { return kSource; }\n\n"
  "${catalogue_list}\n"
  "}  // namespace platform\n")
